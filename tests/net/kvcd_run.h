#pragma once
// Runs the built kvcd with arguments (a shell command line) in the test's own HOME and XDG
// folders; stdout and stderr kept apart.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_support.h"

namespace kv::test {

struct KvcdOutcome {
  int status = -1;
  std::string out, err;
};

inline KvcdOutcome RunKvcd(const std::string& args) {
  // No session bus: the settings store keeps secrets for the run only, without waiting for one.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kvcd-test-bus", 1);
  const std::string program = (BinaryDir() / "tools/kvcd/kvcd").string();
  const std::string errFile = (std::filesystem::path(std::getenv("HOME")) / "kvcd-stderr").string();
  KvcdOutcome r;
  std::FILE* p = ::popen((program + " " + args + " 2>" + errFile).c_str(), "r");
  if (!p) return r;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = ReadFile(errFile);
  return r;
}

}  // namespace kv::test
