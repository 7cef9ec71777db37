/*
 * Shows the close matches of an answer as a list and turns the selected row back into its whole
 * answer line. Run wraps the modal loop and lets the arrow cursor show over a busy one.
 * DialogMatchChooser builds a fresh dialog for each call.
 */
#include "player/dialogs/cddb/match_choice_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "player/ui/qt_text.h"

namespace kv::dialogs {

CMatchChoiceDialog::CMatchChoiceDialog(std::vector<std::string> lines, QWidget* parent)
    : QDialog(parent), lines_(std::move(lines)) {
  setObjectName(QStringLiteral("matchChoice"));
  setWindowTitle(QStringLiteral("Query CDDB..."));
  setModal(true);
  auto* intro = new QLabel(
      QStringLiteral("The CDDB server did not find an exact match with the disc. But it has found some close matches."),
      this);
  intro->setWordWrap(true);
  auto* prompt = new QLabel(QStringLiteral("Please choose the best result in the following list :"), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("matches"));
  // The status line is skipped, so row r stands for lines_[r + 1]: three answer lines give two
  // rows, and row 1 maps to lines_[2].
  for (std::size_t i = 1; i < lines_.size(); ++i) list_->addItem(ui::FromAnsi(cddb::MatchEntryText(lines_[i])));
  if (list_->count() > 0) list_->setCurrentRow(0);
  connect(list_, &QListWidget::itemDoubleClicked, this, &CMatchChoiceDialog::accept);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CMatchChoiceDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMatchChoiceDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(prompt);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(460, 280);
}

void CMatchChoiceDialog::accept() {
  const int row = list_->currentRow();
  if (row < 0) return;  // nothing selected: OK does nothing
  chosen_ = lines_[static_cast<std::size_t>(row) + 1];
  QDialog::accept();
}

std::string CMatchChoiceDialog::Run() {
  // Cleared first, so a Cancel or the close box returns an empty text.
  chosen_.clear();
  // The lookup's busy cursor is not the user's: the choice is theirs now.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  // An arrow cursor is pushed over the existing override, and only that one is popped afterwards,
  // so the caller's busy cursor comes back unchanged.
  if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  exec();
  if (busy) QGuiApplication::restoreOverrideCursor();
  return chosen_;
}

std::string DialogMatchChooser::Choose(const std::vector<std::string>& lines) {
  // Each choice gets a new dialog over `parent_`, with nothing kept between calls.
  CMatchChoiceDialog dialog(lines, parent_);
  return dialog.Run();
}

}  // namespace kv::dialogs
