/*
 * Runs the built kvcd through a shell with popen and reads its stdout from the pipe. Stderr either
 * joins stdout or goes to a temporary file, which is read back and then deleted.
 */
#include "tests/support/kvcd_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_support.h"

namespace kv::test {

std::filesystem::path KvcdProgram() { return BinaryDir() / "tools/kvcd/kvcd"; }

KvcdRun RunKvcd(const std::string& args, const KvcdRunOptions& options) {
  // No session bus: the settings store keeps secrets for the run, without waiting for a keyring.
  if (!options.keepSessionBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1);
  KvcdRun r;
  const char* home = std::getenv("HOME");
  std::string errFile = std::string(home && *home ? home : "/tmp") + "/kvcd-stderr-XXXXXX";
  // mkstemp fills in the X's in place and creates the file. Only its name is needed for the shell
  // redirect, so the descriptor is closed at once.
  const int fd = ::mkstemp(errFile.data());
  if (fd < 0) return r;
  ::close(fd);
  const std::string redirect = options.mergeStderr ? " 2>&1" : " 2>'" + errFile + "'";
  const std::string command = "'" + KvcdProgram().string() + "' " + args + " </dev/null" + redirect;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[1024];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  if (!options.mergeStderr) r.err = ReadFile(errFile);
  std::filesystem::remove(errFile);
  return r;
}

}  // namespace kv::test
