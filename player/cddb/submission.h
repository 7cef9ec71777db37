#pragma once
// The submission of a disc's entry to CDDB by e-mail: the checks before it, the subject and body,
// and the worker that sends the mail through the user's SMTP server.
//
// Thread rules: RunSubmission runs on a worker thread and writes block.result/progress/status;
// the dialog reads them and sets block.cancel only. The disc record is not touched by the worker;
// its caller raises Revision (MarkSubmitted) after a success and stores it.

#include <string>
#include <vector>

#include "player/database/disque_object.h"
#include "player/database/submit_check.h"
#include "player/net/http_options.h"
#include "platform/worker.h"

namespace kv::cddb {

// Result 1 is the dialog's own: its Cancel was confirmed before the mail went out.
enum SubmitResult : int { kSubmitSuccess = 0, kSubmitCancelled = 1, kSubmitFailed = 2 };

inline constexpr const char* kSubmitParametersQuestion =
    "Incorrect or missing CDDB submission parameters. Edit parameters now?";
inline constexpr const char* kSubmitStopQuestion = "Do you really want to stop the submission?";
inline constexpr const char* kSubmitCopiedMessage =
    "Disc Submit Information has been copied in the clipboard (use 'Paste' in an external text editor to retreive "
    "this information).";

// True when both "SmtpHost" and "Email" are set.
bool SubmissionParametersSet(const std::string& smtpHost, const std::string& email);

// "cddb %s %08x" with the record's category (as stored) and CDDB id in lower-case hexadecimal.
std::string SubmissionSubject(const db::CDisqueObject& disc);

struct Submission {
  std::string smtpHost;  // "SmtpHost"
  int port = 25;
  std::string from;      // "Email"
  std::string to;        // "CddbSubmitAddress"
  std::string subject;
  std::string body;      // XmcdWrite of the record
  net::NetLimits limits;
};

// Subject and body of `disc` for the given settings.
Submission PrepareSubmission(const db::CDisqueObject& disc, const std::string& smtpHost, const std::string& email,
                             const std::string& submitAddress);

void RunSubmission(platform::WorkerBlock& block, const Submission& submission);

// "Unable to access your SMTP server (%s). Please check that you are connected to Internet."
std::string SubmitFailedMessage(const std::string& smtpHost);

// After a successful submission: the entry carried Revision + 1, so the record does too.
void MarkSubmitted(db::CDisqueObject& disc);

// Category names of a list, for CheckSubmittable.
class CategoryNameList : public db::KnownCategories {
 public:
  explicit CategoryNameList(std::vector<std::string> names) : names_(std::move(names)) {}
  std::vector<std::string> CategoryNames() const override { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace kv::cddb
