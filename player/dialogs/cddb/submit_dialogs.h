#pragma once
// The windows of "Submit to CDDB...": the confirmation (dialog 185, "Submit a disc to the CDDB
// database...", the disc's title, artist and category, "SUBMIT !" and "Cancel"), the progress
// dialog of the mail (dialog 189, "CDDB Submission...", its Cancel asking "Do you really want to
// stop the submission?"), the messages, and the clipboard copy of the entry.
//
// User-interface thread only; the mail goes out on the submission worker under the progress dialog.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "platform/prompter.h"
#include "player/app/submit_sequence.h"
#include "player/database/disque_object.h"
#include "player/ui/progress_dialog.h"

class QLabel;
class QPushButton;

namespace kv::dialogs {

inline constexpr const char* kSubmitConfirmTitle = "Submit a disc to the CDDB database...";
inline constexpr const char* kSubmitProgressTitle = "CDDB Submission...";

// Dialog 185.
class CSubmitConfirmDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CSubmitConfirmDialog(const db::CDisqueObject& disc, QWidget* parent = nullptr);
  QPushButton& SubmitButton() { return *submit_; }
  QString Shown(const char* field) const;  // "title", "artist" or "category"

 private:
  QPushButton* submit_;
};

// Dialog 189 running `body` on `block`: the bar creeps on during the exchanges, Cancel asks the
// stop question.
std::unique_ptr<ui::ProgressDialog> MakeSubmitProgressDialog(platform::WorkerBlock& block,
                                                             std::function<void(platform::WorkerBlock&)> body,
                                                             platform::Prompter& prompter, QWidget* parent = nullptr);

// What the submission shows in the windows. `openCddbSendingPreferences` opens the preferences at
// their "CDDB Sending" page (null: the parameters can't be edited from here, the question's OK
// ends the command as Cancel does).
class QtSubmitFrontEnd final : public app::SubmitFrontEnd {
 public:
  QtSubmitFrontEnd(platform::Prompter& prompter, std::function<void(QWidget*)> openCddbSendingPreferences,
                   QWidget* parent)
      : prompter_(prompter), openPreferences_(std::move(openCddbSendingPreferences)), parent_(parent) {}

  bool EditSubmissionParameters() override;
  void Warn(const std::string& text) override;
  bool ConfirmSubmission(const db::CDisqueObject& disc) override;
  void RunWorker(platform::WorkerBlock& block, const std::function<void(platform::WorkerBlock&)>& body) override;
  void Failed(const std::string& message) override;

 private:
  platform::Prompter& prompter_;
  std::function<void(QWidget*)> openPreferences_;
  QWidget* parent_;
};

// The entry as the submission would send it (XmcdWrite), as the desktop's plain text: Unicode, with
// a line feed ending each line.
QString SubmissionClipboardText(const db::CDisqueObject& disc);
// Puts it on the clipboard and tells the user so. No check and no confirmation are made.
void CopySubmissionToClipboard(const db::CDisqueObject& disc, platform::Prompter& prompter);

}  // namespace kv::dialogs
