#pragma once
// A real HTTP proxy for the tests: tinyproxy in the foreground on 127.0.0.1, optionally with basic
// authentication, stopped when the object goes.

#include <memory>
#include <string>

#include "tests/net/child_process.h"
#include "tests/support/test_support.h"

namespace kv::test {

class TinyProxy {
 public:
  // Empty login: no authentication required. Login and password are single words.
  TinyProxy(const std::string& login = {}, const std::string& password = {});
  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  std::string Log() const;

 private:
  ScratchDir dir_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

}  // namespace kv::test
