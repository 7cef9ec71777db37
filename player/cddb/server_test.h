#pragma once
// The server test of the preferences: "motd" to a CDDB server, its raw answer (HTTP header
// included) streamed to a sink as it arrives, with the progress texts of the test window.

#include <functional>
#include <string>
#include <string_view>

#include "player/net/http_options.h"

namespace kv::cddb {

// Receives text as the test goes: the connecting notes, then each chunk of the answer (up to
// 4090 bytes at a time) unchanged.
using ServerTestSink = std::function<void(std::string_view)>;

// "Server %s" with the host in upper case (the test window's heading).
std::string ServerTestHeading(const std::string& host);

// Connects to the proxy of `http` or to `host` on port 80, sends the "motd" request and passes
// everything to `sink` until the peer closes, a time-out, the answer cap or the abort flag.
// False when the connection could not be made.
bool RunServerTest(const net::HttpOptions& http, const std::string& host, const ServerTestSink& sink);
// The same with the connecting notes going to `notes` and only the raw answer to `answer`.
bool RunServerTest(const net::HttpOptions& http, const std::string& host, const ServerTestSink& answer,
                   const ServerTestSink& notes);

}  // namespace kv::cddb
