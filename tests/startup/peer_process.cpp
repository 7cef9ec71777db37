/*
 * Starts a program with posix_spawn, its standard output redirected into a pipe and its
 * environment built from this process's plus overrides. NextLine buffers raw reads in pending_,
 * splits them into lines and records each in lines_; WaitFor, Drain and Wait all read through it
 * against a deadline. Wait reaps the child and sets ended_, so the destructor kills and reaps only
 * a child that has not been reaped yet.
 */
#include "tests/startup/peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kv::test {

PeerProcess::PeerProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment) {
  int pipeFds[2];
  // Close-on-exec keeps both ends out of the child; dup2 gives the child's stdout a copy without
  // that flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Ours over the inherited ones, and of ours the last of a name.
  const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const std::string& own : environment) {
    // Earlier entries of the name, inherited or own, are removed first, so the last one given
    // wins.
    std::erase_if(env, [&](const std::string& entry) { return name(entry) == name(own); });
    env.push_back(own);
  }
  std::vector<char*> envp;
  // envp and argv point into env and argStore, which must outlive the spawn call.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = {program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  // posix_spawn returns its error number rather than setting errno, hence strerror(rc).
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  out_ = pipeFds[0];
  if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
}

PeerProcess::~PeerProcess() {
  // pid_ is positive only after a successful spawn.
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
}

std::optional<std::string> PeerProcess::NextLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Complete buffered lines are served before reading more; a last line without '\n' is never
    // returned.
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      lines_.push_back(line);
      return line;
    }
    // Time left is rounded down, so less than a millisecond counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    // An interrupted poll retries with the remaining time recomputed.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is end of output: the child closed its stdout.
    if (n <= 0) return std::nullopt;
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> PeerProcess::WaitFor(const std::string& prefix, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::optional<std::string> line = NextLine(deadline))
    if (line->compare(0, prefix.size(), prefix) == 0) return line;
  return std::nullopt;
}

void PeerProcess::Drain(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (NextLine(deadline)) {
  }
}

void PeerProcess::Signal(int signalNumber) { ::kill(pid_, signalNumber); }

int PeerProcess::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      ended_ = true;
      // Death by a signal yields -1, like a time-out.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      ended_ = true;
      return -1;
    }
    // Reading between checks keeps the pipe from filling, which would block a child that is still
    // writing.
    Drain(std::chrono::milliseconds(20));
  }
}

}  // namespace kv::test
