#pragma once
// The texts of the HTTP/1.0 GET requests: a request line in the absolute form (with and without a
// proxy), the proxy authorisation header when the request goes to an authenticating proxy, and
// the closing empty line. No other header is sent. On the wire one LF byte follows the text.

#include <string>

#include "player/net/http_options.h"

namespace kv::net {

// A host text that can stand in a request line: not empty, no control bytes, no space, no DEL.
// A site host comes from a server's "sites" answer, so a line break in it must not reach the wire.
bool IsUsableHost(const std::string& host);

// "Proxy-Authorization: Basic " + Base64 of login ":" password + CR LF.
std::string FormatProxyAuthorisation(const std::string& login, const std::string& password);

// "GET http://HOST/PATH HTTP/1.0" with, in the path, a space sent as "+" and a "+" as "%plus%"
// (nothing else is encoded); `path` has no leading "/". Empty when the host is not usable.
std::string FormatPathRequest(const std::string& host, const std::string& path, const ProxySettings& proxy);

// "GET http://HOST/~cddb/cddb.cgi?cmd=COMMAND+&hello=USER+HOST+kv-cdplayer+2.1&proto=1 HTTP/1.0"
// with the spaces of the command as "+"; an empty hello user is "unknown", an empty hello host
// "unknown.com". Empty when the host is not usable.
std::string FormatCddbRequest(const std::string& host, const std::string& command, const HelloIdentity& hello,
                              const ProxySettings& proxy);

}  // namespace kv::net
