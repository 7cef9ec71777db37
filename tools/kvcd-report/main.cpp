// kvcd-report: `kvcd report`, the one kvcd command that paints with Qt. kvcd starts it with its
// own command line, so it takes the same global options and the command word "report".

#include <cstdio>
#include <cstdlib>

#include "tools/kvcd-report/report_command.h"
#include "tools/kvcd/command_line.h"

int main(int argc, char** argv) {
  using namespace kv::kvcd;
  Invocation inv;
  std::string error;
  if (!ParseInvocation(argc, argv, inv, error)) return BadArguments(error);
  if (inv.command != "report") return BadArguments("kvcd-report runs only the command 'report' (see kvcd --help)");
  return RunReport(argc, argv, inv.args);
}
