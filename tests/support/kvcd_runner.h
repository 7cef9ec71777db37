#pragma once
// Runs the built kvcd as a program, in the test's own HOME and XDG folders, and keeps what it said.

#include <filesystem>
#include <string>

namespace kv::test {

struct KvcdRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;  // stdout (with stderr in it, in the order written, when merged)
  std::string err;  // stderr, when kept apart
};

struct KvcdRunOptions {
  bool mergeStderr = false;     // stderr into `out` ("2>&1")
  bool keepSessionBus = false;  // the test brings a keyring; otherwise secrets are kept for the run only
};

// The program file of the build.
std::filesystem::path KvcdProgram();

// Runs kvcd with `args`, a shell command line after the program name (the caller quotes), stdin from
// /dev/null.
KvcdRun RunKvcd(const std::string& args, const KvcdRunOptions& options = {});

}  // namespace kv::test
