#pragma once
// One plain-text mail for the SMTP client: sender, recipients, subject and a body that its producer
// has already encoded as quoted-printable; the header is built when the mail is sent.

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::net {

class CSmtpMessage {
 public:
  std::string From;
  std::string Subject;
  std::string Body;
  std::string Header;   // built by the sender (BuildSmtpHeader)
  std::time_t Date = 0; // the sending time

  void AddRecipient(std::string address, std::string name = {});
  // Cuts `text` at every ";" and at its end; each part (even an empty one) is one recipient: a bare
  // address, or "Name<address>" (the name as written, the address up to the first ">"). A ">"
  // before the "<" stops with false; the recipients of earlier parts stay.
  bool AddRecipients(std::string_view text);
  // Recipient `i`; false when out of range.
  bool GetRecipient(std::size_t i, std::string& address, std::string& name) const;
  std::size_t RecipientCount() const { return recipients_.size(); }

 private:
  std::vector<std::pair<std::string, std::string>> recipients_;  // address, display name
};

// The Date text "%a, %d %b %y %H:%M:%S %Z" of `when` in local time, with English day and month
// names whatever the process locale.
std::string FormatSmtpDate(std::time_t when);

// The To text: "Name<address>" per recipient, separated by ",".
std::string SmtpToText(const CSmtpMessage& message);

// Date, From, To, Subject, Content-Type (iso-8859-1), Content-Transfer-Encoding (quoted-printable)
// and X-Mailer lines, then the empty line. Uses message.Date.
std::string BuildSmtpHeader(const CSmtpMessage& message, std::string_view mailer);

// The body as it goes between DATA and the end-of-data line: ended by CR LF, and every line that
// starts with "." given one more "." (the receiver takes it off again).
std::string MakeDotTransparent(std::string body);

}  // namespace kv::net
