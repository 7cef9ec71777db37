#pragma once
// Mail account lookup, used when the user has not given an e-mail address: the registered owner and
// the first mail account of the system's Internet account manager keys (absent on a fresh Linux
// profile, so the lookup finds nothing there).

#include <string>

#include "platform/registry.h"

namespace kv::settings {

struct MailAccount {
  std::string owner;   // registered owner of the system
  std::string email;   // "SMTP Email Address" of the first account that has one
  std::string server;  // that account's mail server (see LookupMailAccount)
};

inline constexpr const char* kAccountsKey = "Software\\Microsoft\\Internet Account Manager\\Accounts";

// Accounts are enumerated in order from index 0; a subkey name longer than 50 characters ends the
// enumeration. The server is the account's "SMTP Server", else its "POP3 Server", else empty.
MailAccount LookupMailAccount(platform::Registry& registry);

}  // namespace kv::settings
