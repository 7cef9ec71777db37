// kvcd-install: the installer. With a display it shows the installer window; with --yes, or
// without a display, it installs from the terminal:
//   kvcd-install [--target DIR] [--yes] [--layout plain|skinned]
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "install/installation.h"
#include "install/installer_strings.h"
#include "install/programs/program_resources.h"
#include "install/terminal_prompter.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#ifdef KVCD_INSTALL_WINDOW
#include "install/ui/installer_app.h"
#endif

namespace {

// The same text serves --help on stdout and any argument error on stderr.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: kvcd-install [--target DIR] [--yes] [--layout plain|skinned]\n"
               "  --target DIR     install into DIR (default: the folder the installer proposes)\n"
               "  --yes            install without a window, answering every question (headless)\n"
               "  --layout NAME    the window's look: skinned (shaped, drawn buttons) or plain\n"
               "                   (default: skinned where the window system can shape windows)\n");
}

// Installs without a window. The TerminalPrompter, given `yes`, answers every question the
// Installation asks. Returns the process exit code: 0 only when every step succeeded.
int InstallInTerminal(const std::string& requestedTarget, bool yes) {
  using namespace kv::install;
  kv::platform::Registry registry;
  TerminalPrompter prompter(yes);
  Installation installation(ProgramResources(), registry, prompter);
  // An empty request means no --target was given, so the installation's proposed folder is used.
  const std::string target = requestedTarget.empty() ? installation.DefaultTarget() : requestedTarget;
  // The string table is Windows-1252, so the product name is converted to UTF-8 before it is
  // printed to the terminal.
  const std::string product = kv::platform::AnsiToUtf8(LoadInstallerString(strings::kProductName));
  std::printf("Installing %s into %s\n", product.c_str(), target.c_str());
  // Only Started goes on. Back is the case reported as refused for free space. Every other answer
  // exits with 1 and prints nothing more.
  switch (installation.Install(target)) {
    case Installation::InstallRequest::Started: break;
    case Installation::InstallRequest::Back:
      std::printf("Installation cancelled: not enough free space.\n");
      return 1;
    default:
      return 1;
  }
  // Results, the error record and the installed file list are read only after RunToEnd returns.
  installation.RunToEnd();
  if (!installation.Succeeded()) {
    // The cabinet error's description is added to the message only when the record is present.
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

}  // namespace

// Exit codes: 0 for success or --help, 1 for a failed install, 2 for bad arguments. A --target or
// --layout given as the last argument, with no value, counts as unknown and gives 2.
int main(int argc, char** argv) {
  std::string target;
  std::string layout;
  bool yes = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--yes")) {
      yes = true;
    } else if (!std::strcmp(argv[i], "--target") && i + 1 < argc) {
      target = argv[++i];
    } else if (!std::strcmp(argv[i], "--layout") && i + 1 < argc) {
      layout = argv[++i];
    } else if (!std::strcmp(argv[i], "--help")) {
      Usage(stdout);
      return 0;
    } else {
      Usage(stderr);
      return 2;
    }
  }
#ifdef KVCD_INSTALL_WINDOW
  namespace ui = kv::install::ui;
  ui::InstallerAppOptions options;
  options.target = target;
  // Only a layout named on the command line is parsed. An unknown name gives exit code 2.
  if (!layout.empty()) {
    options.layout = ui::ParseLayout(QString::fromUtf8(layout));
    if (!options.layout) {
      Usage(stderr);
      return 2;
    }
  }
  // The window is used only without --yes and with a display. Otherwise control falls through to
  // the terminal install below.
  if (!yes && ui::DisplayAvailable()) {
    // The window toolkit sees only the program name, so it never parses the installer's own
    // options.
    char* qtArgv[] = {argv[0], nullptr};
    int qtArgc = 1;
    return ui::RunInstallerWindow(qtArgc, qtArgv, kv::install::ProgramResources(), options);
  }
#else
  // Without the window build, the terminal path always runs.
  if (!layout.empty()) std::fprintf(stderr, "kvcd-install: built without its window; --layout ignored\n");
#endif
  return InstallInTerminal(target, yes);
}
