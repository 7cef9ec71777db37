/*
 * Builds the windows of the CDDB submission. There is a confirmation dialog listing the title,
 * artist and category, a progress dialog running the mail worker, and QtSubmitFrontEnd, which
 * answers app::SubmitFrontEnd through the prompter and these dialogs. The clipboard helpers write
 * the entry with XmcdWrite and drop each CR that comes before an LF.
 */
#include "player/dialogs/cddb/submit_dialogs.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "player/cddb/submission.h"
#include "player/cddb/xmcd.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

// The label's object name is what Shown later looks it up by; plain text format shows disc texts
// literally even when they look like markup.
QLabel* Value(const std::string& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(ui::FromAnsi(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

CSubmitConfirmDialog::CSubmitConfirmDialog(const db::CDisqueObject& disc, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("submitConfirm"));
  setWindowTitle(QString::fromLatin1(kSubmitConfirmTitle));
  setModal(true);
  auto* intro = new QLabel(
      QStringLiteral("This disc will be sent by e-mail to the CDDB database, where everybody can look it up:"), this);
  intro->setWordWrap(true);
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Title :"), Value(disc.Title, "title", this));
  fields->addRow(QStringLiteral("Artist :"), Value(disc.Artist, "artist", this));
  fields->addRow(QStringLiteral("Category :"), Value(disc.Category, "category", this));
  auto* buttons = new QDialogButtonBox(this);
  // AcceptRole ties SUBMIT to the box's accepted signal; the standard Cancel button gives
  // rejected.
  submit_ = buttons->addButton(QStringLiteral("SUBMIT !"), QDialogButtonBox::AcceptRole);
  submit_->setObjectName(QStringLiteral("submit"));
  submit_->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(fields);
  layout->addSpacing(6);
  layout->addWidget(buttons);
  // The width is fixed at 400 and the height comes from the layout's hint, so all rows fit.
  resize(400, sizeHint().height());
}

// An empty QString when no label carries that name.
QString CSubmitConfirmDialog::Shown(const char* field) const {
  const auto* label = findChild<QLabel*>(QString::fromLatin1(field));
  return label ? label->text() : QString();
}

bool QtSubmitFrontEnd::EditSubmissionParameters() {
  // A refusal, or a missing preferences hook, gives false; true comes only after the preferences
  // were opened.
  if (!prompter_.Ask(0, cddb::kSubmitParametersQuestion)) return false;
  if (!openPreferences_) return false;
  openPreferences_(parent_);
  return true;
}

void QtSubmitFrontEnd::Warn(const std::string& text) { prompter_.Error(0, text); }

// True only for SUBMIT; Cancel, Escape and the close box all give false.
bool QtSubmitFrontEnd::ConfirmSubmission(const db::CDisqueObject& disc) {
  CSubmitConfirmDialog dialog(disc, parent_);
  return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<ui::ProgressDialog> MakeSubmitProgressDialog(platform::WorkerBlock& block,
                                                             std::function<void(platform::WorkerBlock&)> body,
                                                             platform::Prompter& prompter, QWidget* parent) {
  ui::ProgressDialog::Operation operation{QString::fromLatin1(kSubmitProgressTitle),
                                          QStringLiteral("Preparing the submission..."), 0, std::move(body)};
  operation.cancelText = cddb::kSubmitStopQuestion;
  // creep lets the bar move on during the exchanges, and cancelText makes Cancel ask the stop
  // question first.
  operation.creep = true;
  auto dialog = std::make_unique<ui::ProgressDialog>(block, std::move(operation), prompter, parent);
  dialog->setObjectName(QStringLiteral("submitProgress"));
  return dialog;
}

void QtSubmitFrontEnd::RunWorker(platform::WorkerBlock& block,
                                 const std::function<void(platform::WorkerBlock&)>& body) {
  // The dialog is a temporary and is destroyed as soon as Run returns.
  MakeSubmitProgressDialog(block, body, prompter_, parent_)->Run();
}

void QtSubmitFrontEnd::Failed(const std::string& message) { prompter_.Error(0, message); }

QString SubmissionClipboardText(const db::CDisqueObject& disc) {
  std::string entry;
  cddb::XmcdWrite(disc, entry);
  std::string lines;
  lines.reserve(entry.size());
  for (std::size_t i = 0; i < entry.size(); ++i)
    if (!(entry[i] == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n')) lines += entry[i];
  return ui::FromAnsi(lines);
}

void CopySubmissionToClipboard(const db::CDisqueObject& disc, platform::Prompter& prompter) {
  // It goes to the system clipboard, not the mouse selection, and the user is told afterwards.
  QGuiApplication::clipboard()->setText(SubmissionClipboardText(disc), QClipboard::Clipboard);
  prompter.Inform(0, cddb::kSubmitCopiedMessage);
}

}  // namespace kv::dialogs
