#pragma once
// What one HTTP exchange needs to know besides the host and the request: the proxy values of the
// "Internet Access" settings, the CDDB hello identity and the limits that keep a worker from
// hanging or growing without bound. A plain value, copied into each exchange, so a change in the
// preferences applies to the next request.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace kv::net {

struct ProxySettings {
  bool useProxy = false;                 // "UseProxy"
  std::string address;                   // "ProxyAddress"
  int port = 0;                          // "ProxyPort"
  bool useAuthentication = false;        // "UseProxyAuthentication"
  std::string login;                     // "ProxyAuthenticationLogin"
  std::string password;                  // "ProxyAuthenticationPassword"

  // The authorisation header goes to the proxy only, never to the server itself.
  bool SendsAuthorisation() const { return useProxy && useAuthentication; }
};

// The user and host of the CDDB "hello" words: the two parts of the "Email" setting as the
// settings split them (settings::SplitEmail, at the last "@").
struct HelloIdentity {
  std::string user;  // "unknown" when empty at request time
  std::string host;  // "unknown.com" when empty at request time
};

struct NetLimits {
  std::chrono::milliseconds connectTimeout{20000};
  // Longest silence while reading or writing.
  std::chrono::milliseconds idleTimeout{20000};
  // Longest whole exchange, so a peer that drips bytes cannot hold a worker for ever.
  std::chrono::milliseconds exchangeTimeout{120000};
  // Cap on the bytes read for one answer (header included).
  std::size_t maxAnswerBytes = std::size_t{4} << 20;
};

struct HttpOptions {
  ProxySettings proxy;
  HelloIdentity hello;
  NetLimits limits;
  // When given and set (by another thread), waits end early and the exchange fails.
  const std::atomic<bool>* abort = nullptr;
};

}  // namespace kv::net
