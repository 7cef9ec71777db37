/*
 * Builds the CDDB sending page, an introduction and two labelled boxes each with a greyed example
 * under it, and copies the SMTP host and e-mail address between those boxes and a
 * settings::Settings through ui::FromAnsi and ui::ToAnsi.
 */
#include "player/dialogs/preferences/cddb_sending_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

#include "player/ui/qt_text.h"

namespace kv::dialogs {
namespace {

// A label, its box and the example under it.
QLineEdit* AddField(QVBoxLayout& layout, QWidget* page, const QString& label, const QString& example) {
  auto* box = new QLineEdit(page);
  // The box takes any length, so a stored value longer than a line edit's default limit is loaded
  // whole.
  box->setMaxLength(std::numeric_limits<int>::max());
  auto* caption = new QLabel(label, page);
  // The buddy link lets the label's ampersand shortcut, Alt+S or Alt+E, focus the box.
  caption->setBuddy(box);
  auto* note = new QLabel(example, page);
  note->setEnabled(false);  // drawn greyed: an example, not a value
  layout.addWidget(caption);
  layout.addWidget(box);
  layout.addWidget(note);
  layout.addSpacing(14);
  return box;
}

}  // namespace

CddbSendingPage::CddbSendingPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Discs you submit to CDDB are sent by e-mail: give the mail server that sends your mail and "
                     "the address the CDDB server should answer to."),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  layout->addSpacing(10);
  smtp_ = AddField(*layout, this, QStringLiteral("Your &SMTP server :"),
                   QStringLiteral("Example: smtp.myprovider.com"));
  email_ = AddField(*layout, this, QStringLiteral("Your &e-mail address :"),
                    QStringLiteral("Example: john.smith@myprovider.com"));
  layout->addStretch(1);
}

void CddbSendingPage::Load(const settings::Settings& s) {
  smtp_->setText(ui::FromAnsi(s.smtpHost));
  email_->setText(ui::FromAnsi(s.email));
}

void CddbSendingPage::Store(settings::Settings& s) const {
  s.smtpHost = ui::ToAnsi(smtp_->text());
  // Both values are stored as typed, with no trimming.
  s.email = ui::ToAnsi(email_->text());
}

}  // namespace kv::dialogs
