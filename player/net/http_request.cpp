/*
 * Builds the request texts that HttpTransactRequest sends. Each formatter first checks the host
 * with IsUsableHost and returns an empty text when it fails. It then encodes its part and hands
 * the request line to CloseRequest, which adds the line end, the proxy authorisation header when
 * SendsAuthorisation holds, and the empty line that ends the header block.
 */
#include "player/net/http_request.h"

#include "player/net/base64.h"

namespace kv::net {
namespace {

// The first CR LF ends the request line and the second is the empty line closing the header block,
// so the authorisation header, when added, sits between them.
std::string CloseRequest(std::string request, const ProxySettings& proxy) {
  request += "\r\n";
  if (proxy.SendsAuthorisation()) request += FormatProxyAuthorisation(proxy.login, proxy.password);
  request += "\r\n";
  return request;
}

}  // namespace

bool IsUsableHost(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes up to 0x20 cover CR, LF, tab and space, any of which would split or break the request
    // line.
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::string FormatProxyAuthorisation(const std::string& login, const std::string& password) {
  const std::string credentials = login + ":" + password;
  return "Proxy-Authorization: Basic " + CBase64::Encode(credentials.data(), credentials.size()) + "\r\n";
}

std::string FormatPathRequest(const std::string& host, const std::string& path, const ProxySettings& proxy) {
  if (!IsUsableHost(host)) return {};
  std::string encoded;
  for (char c : path) {
    if (c == ' ')
      encoded += '+';
    else if (c == '+')
      encoded += "%plus%";
    else
      encoded += c;
  }
  return CloseRequest("GET http://" + host + "/" + encoded + " HTTP/1.0", proxy);
}

std::string FormatCddbRequest(const std::string& host, const std::string& command, const HelloIdentity& hello,
                              const ProxySettings& proxy) {
  if (!IsUsableHost(host)) return {};
  std::string encoded = command;
  // Only spaces change: "cddb read rock 0C016602" becomes "cddb+read+rock+0C016602".
  for (char& c : encoded)
    if (c == ' ') c = '+';
  const std::string& user = hello.user.empty() ? std::string("unknown") : hello.user;
  const std::string& helloHost = hello.host.empty() ? std::string("unknown.com") : hello.host;
  return CloseRequest("GET http://" + host + "/~cddb/cddb.cgi?cmd=" + encoded + "+&hello=" + user + "+" +
                          helloHost + "+kv-cdplayer+2.1&proto=1 HTTP/1.0",
                      proxy);
}

}  // namespace kv::net
