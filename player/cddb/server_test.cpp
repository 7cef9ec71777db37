/*
 * Runs the preferences' server test over a plain socket. It writes a connecting note, builds the
 * lookup's CDDB request with "motd" as the command, and connects to the proxy or the host. It then
 * passes each received chunk to the answer sink unchanged, until the connection ends or the byte
 * cap is reached. The two-sink form lets a caller keep the notes apart from the answer.
 */
#include "player/cddb/server_test.h"

#include "player/net/http_client.h"
#include "player/net/http_request.h"
#include "player/net/tcp_socket.h"

namespace kv::cddb {

std::string ServerTestHeading(const std::string& host) {
  // Only ASCII a to z are raised; every other byte, UTF-8 included, stays as it is.
  std::string upper = host;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return "Server " + upper;
}

bool RunServerTest(const net::HttpOptions& http, const std::string& host, const ServerTestSink& sink) {
  // Notes and answer go to the one sink in the order they happen.
  return RunServerTest(http, host, sink, sink);
}

bool RunServerTest(const net::HttpOptions& http, const std::string& host, const ServerTestSink& answer,
                   const ServerTestSink& notes) {
  const auto& proxy = http.proxy;
  if (proxy.useProxy)
    notes("Connecting to CDDB server '" + host + "' using HTTP protocol\r\nthrough proxy server '" + proxy.address +
         "', port " + std::to_string(proxy.port) + "...");
  else
    notes("Connecting to CDDB server " + host + " using HTTP, port 80...");
  notes("\r\n");

  const std::string request = net::FormatCddbRequest(host, "motd", http.hello, proxy);
  // An empty request is treated like a failed connection and gets the same note.
  if (request.empty()) {
    notes("Unable to connect using HTTP.\r\n\r\n");
    return false;
  }
  const net::HttpTarget target = net::TargetFor(proxy, host);
  net::TcpSocket socket;
  // The exchange deadline is fixed here, before connecting, so the connect time and the answer
  // time share one exchangeTimeout.
  socket.SetLimits(http.limits.idleTimeout, net::TcpSocket::Clock::now() + http.limits.exchangeTimeout, http.abort);
  if (socket.Connect(target.host, target.port, http.limits.connectTimeout) != net::TcpSocket::Status::Ok) {
    notes("Unable to connect using HTTP.\r\n\r\n");
    return false;
  }
  notes("Connected\r\n\r\n");
  // The same request as a lookup's, so an authenticating proxy lets it through too.
  if (socket.SendAll(request + "\n") != net::TcpSocket::Status::Ok)
    return true;
  char buffer[4090];
  std::size_t total = 0;
  for (;;) {
    std::size_t received = 0;
    // Any status but Ok ends the answer, whether it is a closed connection, a time-out or an
    // abort. Whatever arrived before is already with the sink.
    if (socket.Receive(buffer, sizeof buffer, received) != net::TcpSocket::Status::Ok) break;
    answer(std::string_view(buffer, received));
    total += received;
    // Checked after each chunk has gone to the sink, so the cap can be passed by up to one buffer.
    // With a 10000-byte cap, the third 4090-byte chunk brings the total to 12270 before the loop
    // stops.
    if (total >= http.limits.maxAnswerBytes) break;
  }
  // True means only that the connection was made, whatever the answer held.
  return true;
}

}  // namespace kv::cddb
