/*
 * Holds a mail's recipients and builds the texts the SMTP client sends: the To list, the Date in
 * local time, the header that BuildSmtpHeader assembles from From, Subject, Date and the
 * recipients, and the dot-stuffed body. CSmtpConnection::Send sets Date before BuildSmtpHeader
 * reads it.
 */
#include "player/net/smtp_message.h"

#include <cstdio>

namespace kv::net {

void CSmtpMessage::AddRecipient(std::string address, std::string name) {
  recipients_.emplace_back(std::move(address), std::move(name));
}

// Example: "Ann<a@x>;b@y" adds address "a@x" with name "Ann", then address "b@y" with an empty
// name; a trailing ";" adds one empty recipient.
bool CSmtpMessage::AddRecipients(std::string_view text) {
  for (;;) {
    const std::size_t end = text.find(';');
    const std::string_view part = text.substr(0, end);
    const std::size_t open = part.find('<');
    if (open == std::string_view::npos) {
      AddRecipient(std::string(part));
    } else {
      const std::size_t close = part.find('>');
      if (close != std::string_view::npos && close < open) return false;
      // Without a ">" the address runs to the end of the part.
      const std::size_t stop = close == std::string_view::npos ? part.size() : close;
      // The address is the text between "<" and the first ">" (or the part's end); the name is
      // everything before "<", spaces included.
      AddRecipient(std::string(part.substr(open + 1, stop - open - 1)), std::string(part.substr(0, open)));
    }
    if (end == std::string_view::npos) return true;
    // Drops the part and its ";" so the next find starts on the following part.
    text.remove_prefix(end + 1);
  }
}

bool CSmtpMessage::GetRecipient(std::size_t i, std::string& address, std::string& name) const {
  if (i >= recipients_.size()) return false;
  address = recipients_[i].first;
  name = recipients_[i].second;
  return true;
}

std::string FormatSmtpDate(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  if (!::localtime_r(&when, &t)) return {};
  char text[96];
  // The names come from fixed tables rather than strftime, so they stay English under any locale;
  // the modulo keeps the indexes in range, and tm_year % 100 turns 124 into "24".
  std::snprintf(text, sizeof text, "%s, %02d %s %02d %02d:%02d:%02d %s", kDays[t.tm_wday % 7], t.tm_mday,
                kMonths[t.tm_mon % 12], t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec,
                t.tm_zone ? t.tm_zone : "");
  return text;
}

std::string SmtpToText(const CSmtpMessage& message) {
  std::string to;
  std::string address, name;
  for (std::size_t i = 0; message.GetRecipient(i, address, name); ++i) {
    if (i > 0) to += ",";
    to += name + "<" + address + ">";
  }
  return to;
}

std::string BuildSmtpHeader(const CSmtpMessage& message, std::string_view mailer) {
  return "Date: " + FormatSmtpDate(message.Date) + "\r\nFrom: " + message.From + "\r\nTo: " + SmtpToText(message) +
         "\r\nSubject: " + message.Subject +
         "\r\nContent-Type: text/plain; charset=\"iso-8859-1\"\r\nContent-Transfer-Encoding: "
         "quoted-printable\r\nX-Mailer: <" +
         std::string(mailer) + ">\r\n\r\n";
}

std::string MakeDotTransparent(std::string body) {
  // Makes sure the body ends with CR LF before the stuffing pass.
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) body += "\r\n";
  std::string out;
  out.reserve(body.size() + 16);
  bool lineStart = true;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (lineStart && body[i] == '.') out += '.';
    out += body[i];
    // Only a CR LF pair starts a new line, and the first byte counts as a line start: "a\r\n.b"
    // becomes "a\r\n..b", while a "." after a bare LF is left single.
    lineStart = body[i] == '\n' && i > 0 && body[i - 1] == '\r';
  }
  return out;
}

}  // namespace kv::net
