#pragma once
// Starting the installed program at the end: a seam so the window tests see what would start.
// User-interface thread only.

#include <string>

namespace kv::install::ui {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts `program` on its own (no shell), in `folder`; false when it could not be started.
  virtual bool Start(const std::string& program, const std::string& folder) = 0;
};

// Starts the program detached from the installer, which may end at once.
class DetachedProgramLauncher final : public ProgramLauncher {
 public:
  bool Start(const std::string& program, const std::string& folder) override;
};

}  // namespace kv::install::ui
