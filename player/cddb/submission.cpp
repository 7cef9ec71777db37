/*
 * Builds a CDDB e-mail submission from a disc record and sends it through SMTP on a worker thread.
 * PrepareSubmission gathers the settings, the subject and the xmcd body. RunSubmission then
 * connects, sends and disconnects, checks the block's stop request between steps, and leaves the
 * outcome in block.result.
 */
#include "player/cddb/submission.h"

#include <cstdio>

#include "player/cddb/xmcd.h"
#include "player/net/smtp_connection.h"

namespace kv::cddb {

bool SubmissionParametersSet(const std::string& smtpHost, const std::string& email) {
  return !smtpHost.empty() && !email.empty();
}

std::string SubmissionSubject(const db::CDisqueObject& disc) {
  char id[16];
  // The id is cut to 32 bits first, so it prints as exactly eight lower-case digits: 0x0C016602
  // gives "0c016602".
  std::snprintf(id, sizeof id, "%08x", static_cast<std::uint32_t>(disc.CddbId));
  return "cddb " + disc.Category + " " + id;
}

Submission PrepareSubmission(const db::CDisqueObject& disc, const std::string& smtpHost, const std::string& email,
                             const std::string& submitAddress) {
  Submission s;
  s.smtpHost = smtpHost;
  s.from = email;
  s.to = submitAddress;
  s.subject = SubmissionSubject(disc);
  // The body's revision comment carries the record's Revision plus one, the value that
  // MarkSubmitted later stores.
  XmcdWrite(disc, s.body);
  return s;
}

void RunSubmission(platform::WorkerBlock& block, const Submission& submission) {
  block.progress = 5;
  net::CSmtpConnection smtp(submission.smtpHost, submission.port, submission.limits, &block.cancel);
  net::CSmtpMessage message;
  message.From = submission.from;
  message.AddRecipient(submission.to);
  message.Subject = submission.subject;
  message.Body = submission.body;
  // Asked again after each failing step, so a failure that follows a stop request counts as
  // Cancelled, not Failed.
  const auto stopped = [&block] { return block.ShouldStop(); };

  int result = kSubmitSuccess;
  bool sent = false;
  if (stopped()) {
    result = kSubmitCancelled;
  } else {
    block.SetStatus("Connecting SMTP server (" + submission.smtpHost + ")...");
    if (!smtp.Connect()) result = stopped() ? kSubmitCancelled : kSubmitFailed;
  }
  if (result == kSubmitSuccess) {
    block.progress = 20;
    if (stopped()) {
      result = kSubmitCancelled;
    } else {
      block.SetStatus("Sending message to the CDDB server...");
      sent = smtp.Send(message);
      if (!sent) result = stopped() ? kSubmitCancelled : kSubmitFailed;
    }
  }
  if (result == kSubmitSuccess) {
    block.progress = 100;
    // Once the mail is out, a late cancel no longer changes the outcome.
    if (!stopped()) {
      block.SetStatus("Disconnecting SMTP server...");
      // A failed disconnect still turns the result into Failed, even though the mail already went
      // out.
      if (!smtp.Disconnect()) result = kSubmitFailed;
    }
  }
  // Progress ends at 100 whatever the result.
  block.progress = 100;
  block.result = result;
}

std::string SubmitFailedMessage(const std::string& smtpHost) {
  return "Unable to access your SMTP server (" + smtpHost + "). Please check that you are connected to Internet.";
}

// Raises Revision in place only; storing the record is left to the caller.
void MarkSubmitted(db::CDisqueObject& disc) { ++disc.Revision; }

}  // namespace kv::cddb
