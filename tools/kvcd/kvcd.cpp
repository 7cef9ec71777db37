// kvcd: the command-line tool over the player's core. The command table, the help texts and the
// dispatch; main() only calls RunKvcd.

#include <algorithm>
#include <cstdio>

#include "tools/kvcd/commands.h"

namespace kv::kvcd {

// Built once, on the first call; the order of the entries is the order `kvcd --help` lists them
// in. RunKvcd matches names exactly.
const std::vector<Command>& AllCommands() {
  // Each usage string ends in its own newline, because PrintHelp prints them one after another
  // with no separator.
  static const std::vector<Command> commands = {
      {"settings", "  settings | settings set SECTION VALUE DATA   print every setting, or set one\n", RunSettingsCommand},
      {"cab", "  cab list CAB | cab extract CAB DIR       list or extract a cabinet file\n", RunCabCommand},
      {"kvzb", "  kvzb pack IN OUT | kvzb unpack IN OUT   make or expand a KVZB container\n", RunKvzbCommand},
      {"discid", "  discid toc:N,OFFSET1,...,OFFSETN,LEADOUT | IMAGE | DEVICE   CDDB id and internal id of a disc\n",
       RunDiscidCommand},
      {"db", "  db create                                an empty database in the data folder\n"
             "  db list                                  every index entry: CDDBID INTERNAL POS TRACKS SECONDS ARTIST / TITLE\n"
             "  db show ID                               every field and track (ID: 8 hex digits, or i:DECIMAL)\n"
             "  db search [--title T] [--artist A] [--category C] [--copyright X] [--year Y] [--extended E]\n"
             "  db delete ID                             mark the disc's record dead\n"
             "  db pack                                  reindex and pack the database\n"
             "  db dump FILE                             every record of a database file\n"
             "  db import FILE [--overwrite]             import a .dbd, 1.0 .dat, CDPLAYER.INI or .dpc file\n"
             "  db export --format dbd|ini|csv [--title T] [--artist A] [--category C] [--copyright X]\n"
             "            [--year Y] [--extended E] [OUT]   export the discs found (never discs without an artist)\n",
       RunDbCommand},
      {"cddb",
       "  cddb query toc:...|IMAGE|DEVICE [--choose N]   look a disc up on the CDDB server\n"
       "  cddb sites | cddb lscat                  update, save and print the site or category list\n"
       "  cddb motd HOST                           test a server: its raw answer to \"motd\"\n"
       "  cddb batch [--choose N]                  look up every disc of the database without titles\n"
       "  cddb submit DISCID                       send a disc's entry to CDDB by e-mail\n",
       RunCddbCommand},
      {"update", "  update [--apply] [--server HOST]         download and check the newest patch; start it with --apply\n",
       RunUpdateCommand},
      {"play",
       "  play [SOURCE] [--mode continuous|repeat-all|repeat-track|shuffle|intro] [--wav FILE] [--seconds N]\n"
       "       [--keys KEYS]                        play a disc image, a drive or the demo disc\n",
       RunPlayCommand},
      {"report", kReportUsage, RunReportCommand},
  };
  return commands;
}

// Full help: the global usage and option, every group's usage lines, then the line about --help.
void PrintHelp(std::FILE* to) {
  std::fprintf(to,
               "usage: kvcd [--data-dir DIR] COMMAND [ARGS...]\n"
               "  --data-dir DIR   folder of the database files (default: the player's data folder)\n"
               "commands:\n");
  for (const Command& c : AllCommands()) std::fprintf(to, "%s", c.usage);
  std::fprintf(to, "  --help           this text; COMMAND --help: that command's usage\n");
}

// The group's name goes into a usage line, followed by that group's own lines; this is the whole
// of `kvcd COMMAND --help`.
void PrintCommandHelp(const Command& command, std::FILE* to) {
  std::fprintf(to, "usage: kvcd [--data-dir DIR] %s ...\n%s", command.name, command.usage);
}

namespace {

// "-h" counts only as the command word or as the first word after it; "--help" also counts
// anywhere among the arguments.
bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

}  // namespace

int RunKvcd(int argc, char** argv) {
  Invocation inv;
  std::string error;
  // Only a --data-dir without its folder fails here.
  if (!ParseInvocation(argc, argv, inv, error)) return BadArguments(error);
  // A --data-dir with nothing after it also ends up here.
  if (inv.command.empty()) return BadArguments("no command given (see kvcd --help)");
  // "help", "--help" and "-h" in the command position all print the full help and exit with
  // kExitOk.
  if (IsHelp(inv.command) || inv.command == "help") {
    PrintHelp(stdout);
    return kExitOk;
  }
  // Linear search; the first entry whose name matches runs.
  for (const Command& c : AllCommands()) {
    if (inv.command != c.name) continue;
    // "--help" anywhere among the words asks for the usage: it is never a source, a file or a value.
    if (std::any_of(inv.args.begin(), inv.args.end(), [](const std::string& w) { return w == "--help"; }) ||
        (!inv.args.empty() && IsHelp(inv.args[0]))) {
      // So "kvcd db -h" prints the usage, while "kvcd db show -h" runs show with "-h" as an
      // argument.
      PrintCommandHelp(c, stdout);
      return kExitOk;
    }
    // The command gets the whole Invocation, dataDir included, and its return value becomes the
    // exit status.
    return c.run(inv);
  }
  // Reached only when no entry's name matched.
  return BadArguments("unknown command '" + inv.command + "' (see kvcd --help)");
}

}  // namespace kv::kvcd
