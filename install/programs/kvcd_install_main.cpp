// kvcd-install: the installer. Until its window exists it runs in the terminal:
//   kvcd-install [--target DIR] [--yes]
#include <cstdio>
#include <cstring>
#include <string>

#include "install/installation.h"
#include "install/installer_strings.h"
#include "install/programs/program_resources.h"
#include "install/terminal_prompter.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: kvcd-install [--target DIR] [--yes]\n"
               "  --target DIR   install into DIR (default: the folder the installer proposes)\n"
               "  --yes          answer every question without asking (headless installation)\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kv::install;
  std::string target;
  bool yes = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--yes")) {
      yes = true;
    } else if (!std::strcmp(argv[i], "--target") && i + 1 < argc) {
      target = argv[++i];
    } else if (!std::strcmp(argv[i], "--help")) {
      Usage(stdout);
      return 0;
    } else {
      Usage(stderr);
      return 2;
    }
  }
  kv::platform::Registry registry;
  TerminalPrompter prompter(yes);
  Installation installation(ProgramResources(), registry, prompter);
  if (target.empty()) target = installation.DefaultTarget();
  const std::string product = kv::platform::AnsiToUtf8(LoadInstallerString(strings::kProductName));
  std::printf("Installing %s into %s\n", product.c_str(), target.c_str());
  switch (installation.Install(target)) {
    case Installation::InstallRequest::Started: break;
    case Installation::InstallRequest::Back:
      std::printf("Installation cancelled: not enough free space.\n");
      return 1;
    default:
      return 1;
  }
  installation.RunToEnd();
  if (!installation.Succeeded()) {
    const CabErrorRecord e = installation.ExtractError();
    std::printf("The installation has failed or has been aborted! (copy %d, extraction %d%s%s)\n",
                installation.CopyResult(), installation.ExtractResult(), e.present ? ", " : "",
                e.present ? DescribeCabError(e).c_str() : "");
    return 1;  // the files written so far are removed when `installation` goes
  }
  for (const std::string& file : installation.InstalledFiles()) std::printf("  %s\n", file.c_str());
  std::printf("%s has been installed. Start it with %s\n", product.c_str(), installation.ProgramToStart().c_str());
  return 0;
}
