// kvcd-uninstall: removes an installation made by kvcd-install.
//   kvcd-uninstall ["PRODUCT" "PROGRAM"] [--yes]
// Without the two words it reads them from "UnInstall.ini" beside itself.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "install/registration.h"
#include "install/terminal_prompter.h"
#include "install/uninstaller.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/registry.h"

// Removes what the registry records for the product and program. Exit codes: 0 when every file
// went, 1 when not installed, refused or partly removed, 2 when no product is known.
int main(int argc, char** argv) {
  using namespace kv::install;
  bool yes = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    // Every other argument is taken as a word, and only the first two are used.
    if (!std::strcmp(argv[i], "--yes")) yes = true;
    else if (!std::strcmp(argv[i], "--help")) {
      std::printf("usage: kvcd-uninstall [\"PRODUCT\" \"PROGRAM\"] [--yes]\n");
      return 0;
    } else words.emplace_back(argv[i]);
  }
  // Fewer than two words makes it read the args line that InstallUninstaller wrote into
  // UnInstall.ini beside the program. That line is two double-quoted words.
  if (words.size() < 2) {
    auto args = ReadProfileString(kv::platform::ProgramFolder() + kUninstallSettingsName, "uninstall", "args");
    if (args) words = SplitQuotedWords(*args);
  }
  if (words.size() < 2) {
    std::fprintf(stderr, "kvcd-uninstall: which product? (no arguments and no %s)\n", kUninstallSettingsName);
    return 2;
  }
  kv::platform::Registry registry;
  // No plan means the registry holds no installation under these names.
  auto plan = ReadUninstallPlan(registry, words[0], words[1]);
  if (!plan) {
    std::fprintf(stderr, "kvcd-uninstall: %s is not installed\n", kv::platform::AnsiToUtf8(words[0]).c_str());
    return 1;
  }
  // With --yes the prompter answers the question itself. Otherwise it reads the answer from stdin.
  TerminalPrompter prompter(yes, stdin, stdout);
  // A refusal exits with 1 before anything is removed.
  if (!prompter.Ask(0, "Do you want to remove " + plan->product + " from " + plan->installDir +
                           " and all of its files?"))
    return 1;
  const UninstallReport report = RunUninstall(registry, *plan);
  for (const std::string& f : report.removed) std::printf("removed %s\n", f.c_str());
  for (const std::string& f : report.failed) std::printf("could not remove %s\n", f.c_str());
  std::printf("%s has been removed%s.\n", kv::platform::AnsiToUtf8(plan->product).c_str(),
              report.failed.empty() ? "" : ", except the files above");
  // Files that could not be removed make the exit code 1 even though the rest was removed.
  return report.failed.empty() ? 0 : 1;
}
