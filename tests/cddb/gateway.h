#pragma once
// Our CDDB gateway script (cddb_gateway.py under /usr/bin/python3) started for one test on
// 127.0.0.1, serving a scratch folder of xmcd entries; stopped when the object goes. Every request
// it receives is kept byte for byte.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/net/child_process.h"
#include "tests/support/test_support.h"

namespace kv::test {

class CddbGateway {
 public:
  CddbGateway();
  ~CddbGateway();

  // Entries and lists: write them before Start (the gateway reads them at each request).
  const std::filesystem::path& Entries() const { return entries_; }
  void AddEntry(const std::string& category, const std::string& discId, const std::string& text);
  void AddFixture(const std::string& category, const std::string& discId, const std::string& fixture);
  // A "cddb read" of `discId` answered with `answer` alone ("402 Server error."), or left
  // unanswered when it is "stall".
  void AddReadFault(const std::string& discId, const std::string& answer);

  // Starts it on a free port (0), or on `port`; `faults` are "MODE[:COMMAND]" as the script takes.
  bool Start(const std::vector<std::string>& faults = {}, int port = 0, bool lfHeader = false);
  int Port() const { return port_; }
  // "127.0.0.1:PORT": the host text that reaches it through a proxy.
  std::string HostWithPort() const { return "127.0.0.1:" + std::to_string(port_); }
  // The requests so far, oldest first.
  std::vector<std::string> Requests() const;
  std::string Log() const;

 private:
  ScratchDir dir_;
  std::filesystem::path entries_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

// The fixture folder tests/cddb/data.
std::filesystem::path CddbData();

}  // namespace kv::test
