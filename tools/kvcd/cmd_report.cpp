// kvcd report: hands the whole command line to kvcd-report beside this program, which links the
// Qt painting; kvcd itself stays free of Qt so that its other commands start without it.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

// Declared extern in commands.h so that the command table can list it in `kvcd --help`; kvcd
// parses none of these options itself, it only passes them on.
const char* const kReportUsage =
    "  report [--format 0..5] [--title T] [--artist A] [--category C] [--copyright X] [--year Y]\n"
    "         [--extended-text E] [--group-category 0|1] [--group-artist 0|1] [--extended 0|1] [--advanced 0|1]\n"
    "         [--header-footer 0|1] [--header TEXT] [--sub-header TEXT] [--footer TEXT] [--font FACE]\n"
    "         [--paper a4|letter] --pdf OUT\n"
    "                                           print the discs found to a PDF file; formats: 0 list, 1 list in\n"
    "                                           two columns, 2 normal, 3 normal in two columns, 4 detailed,\n"
    "                                           5 detailed in two columns; what is not given comes from the\n"
    "                                           report settings, which stay as they are\n";

int RunReportCommand(const Invocation& inv) {
  // Looked for beside this program and not on PATH, because execv takes a path and does no search.
  const std::string program = platform::ProgramFolder() + "kvcd-report";
  std::vector<std::string> words{program};
  // ParseInvocation took the global option out of args, so it is put back in front.
  if (!inv.dataDir.empty()) words.insert(words.end(), {"--data-dir", inv.dataDir});
  // The child gets the same shape of command line: program [--data-dir DIR] report ARGS.
  words.push_back(inv.command);
  words.insert(words.end(), inv.args.begin(), inv.args.end());
  std::vector<char*> argv;
  // The pointers point into `words`, which must stay alive until execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // execv replaces the process image, and anything still in the stdout buffer would be lost.
  std::fflush(stdout);
  ::execv(program.c_str(), argv.data());
  // execv returns only when it fails, and errno then says why.
  return Failed("cannot start " + program + " (" + std::strerror(errno) +
                "); reports need the player's Qt part, built with -DKVCD_QT=ON");
}

}  // namespace kv::kvcd
