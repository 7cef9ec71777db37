#pragma once
// One function per command group; each returns the process exit status. Every command parses its
// words and calls the application layer (player/app); what it prints is its own.

#include <cstdio>
#include <vector>

#include "tools/kvcd/command_line.h"

namespace kv::db {
struct PackOutcome;
}  // namespace kv::db

namespace kv::kvcd {

struct Command {
  const char* name;
  const char* usage;  // the lines of `kvcd --help` for this group
  int (*run)(const Invocation&);
};

// The groups, in the order `kvcd --help` lists them. Each group lives in a file of its own.
const std::vector<Command>& AllCommands();
// `kvcd --help`, and one group's usage for `kvcd COMMAND --help`.
void PrintHelp(std::FILE* to);
void PrintCommandHelp(const Command& command, std::FILE* to);
// Runs kvcd with its arguments (main's job); the exit status.
int RunKvcd(int argc, char** argv);

int RunKvzbCommand(const Invocation& inv);
int RunCabCommand(const Invocation& inv);
int RunDiscidCommand(const Invocation& inv);
int RunDbCommand(const Invocation& inv);
// db import / db export (cmd_db_import_export.cpp); inv.args[0] is "import" or "export".
int RunDbImportExport(const Invocation& inv);
// How kvcd tells the outcome of the automatic pack at the 100th append (on stderr). In cmd_db.cpp.
void ReportAutomaticPack(const db::PackOutcome& outcome);
int RunSettingsCommand(const Invocation& inv);
int RunCddbCommand(const Invocation& inv);
// "cddb batch" and "cddb submit", with the words after the verb.
int RunCddbBatchCommand(const std::vector<std::string>& args);
int RunCddbSubmitCommand(const std::vector<std::string>& args);
int RunUpdateCommand(const Invocation& inv);
int RunPlayCommand(const Invocation& inv);
// "report" starts kvcd-report beside kvcd (cmd_report.cpp), which paints with Qt.
int RunReportCommand(const Invocation& inv);
extern const char* const kReportUsage;

}  // namespace kv::kvcd
