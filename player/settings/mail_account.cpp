/*
 * Fills a MailAccount from the registry. The owner comes from the first of two system version keys
 * with a non-empty RegisteredOwner. The address and server come from the first account subkey that
 * has an SMTP address. Missing keys or values leave the matching fields empty.
 */
#include "player/settings/mail_account.h"

namespace kv::settings {

MailAccount LookupMailAccount(platform::Registry& registry) {
  using platform::Hive;
  MailAccount account;
  for (const char* key : {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"}) {
    auto owner = registry.ReadText(Hive::LocalMachine, key, "RegisteredOwner");
    if (owner && !owner->empty()) {
      account.owner = *owner;
      break;
    }
  }
  auto names = registry.Subkeys(Hive::CurrentUser, kAccountsKey);
  if (!names) return account;
  for (const std::string& name : *names) {
    if (name.size() > 50) break;  // the name buffer holds 50 characters
    const std::string key = std::string(kAccountsKey) + "\\" + name;
    auto email = registry.ReadText(Hive::CurrentUser, key, "SMTP Email Address");
    // An account without an address is skipped; the first account that has one decides both the
    // address and the server, and later accounts are not read.
    if (!email || email->empty()) continue;
    account.email = *email;
    // The sending server is the SMTP server; older account records only name the POP3 server.
    auto smtp = registry.ReadText(Hive::CurrentUser, key, "SMTP Server");
    auto pop3 = registry.ReadText(Hive::CurrentUser, key, "POP3 Server");
    account.server = (smtp && !smtp->empty()) ? *smtp : pop3.value_or(std::string());
    break;
  }
  return account;
}

}  // namespace kv::settings
