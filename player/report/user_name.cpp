/*
 * Builds the name a report prints for the current user. UserFullName reads the password entry for
 * the real uid with the reentrant lookup; it falls back to $LOGNAME, then $USER, when no entry is
 * found. NameFromAccount keeps the text before the first comma of the comment, trimmed of spaces,
 * or else the login.
 */
#include "player/report/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/codepage.h"

namespace kv::report {

std::string NameFromAccount(std::string_view gecos, std::string_view login) {
  std::string_view full = gecos.substr(0, gecos.find(','));
  while (!full.empty() && full.back() == ' ') full.remove_suffix(1);
  while (!full.empty() && full.front() == ' ') full.remove_prefix(1);
  return platform::Utf8ToAnsi(full.empty() ? login : full);
}

std::string UserFullName() {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // When sysconf gives no positive limit, a 16384-byte buffer is used.
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return NameFromAccount(found->pw_gecos ? found->pw_gecos : "", found->pw_name ? found->pw_name : "");
  const char* login = std::getenv("LOGNAME");
  if (!login || !*login) login = std::getenv("USER");
  return NameFromAccount("", login ? login : "");
}

}  // namespace kv::report
