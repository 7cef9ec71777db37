#pragma once
// The name "{NAME}" prints: the user's full name from the password database (the first field of
// its comment), else the login name, else $LOGNAME or $USER. Windows-1252 bytes.

#include <string>
#include <string_view>

namespace kv::report {

std::string UserFullName();

// The name from a password entry's comment ("Full Name,room,phone,...", UTF-8) and login name.
std::string NameFromAccount(std::string_view gecos, std::string_view login);

}  // namespace kv::report
