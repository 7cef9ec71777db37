/*
 * Builds the database manager's two fixed dialogs, each a vertical stack of widgets ending in a
 * button box whose accepted and rejected signals map to accept() and reject(), so callers read the
 * outcome from exec(). The deletion confirmation only shows the names and warning it is given,
 * with nothing to edit or select. The artist dialog shows the discs it is given and an editable
 * name, which the caller reads back through Name() after exec() returns.
 */
#include "player/dialogs/dbmanager/small_dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "player/dialogs/dbmanager/manager_lists.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

ConfirmDeleteDialog::ConfirmDeleteDialog(const QString& title, const QString& heading, const QStringList& items,
                                         QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(heading));
  // Display only: NoSelection means no row can be picked, so the dialog's result is just accept or
  // reject for the whole list.
  auto* list = new QListWidget;
  list->setObjectName(QStringLiteral("items"));
  list->addItems(items);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(list);
  auto* caution = new QLabel(QString::fromLatin1(kDeleteCaution));
  QFont bold = caution->font();
  bold.setBold(true);
  caution->setFont(bold);
  caution->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(caution);
  auto* buttons = new QDialogButtonBox;
  // The accept role is what routes this button to the box's accepted signal and so to accept().
  QPushButton* remove = buttons->addButton(QStringLiteral("DELETE !"), QDialogButtonBox::AcceptRole);
  remove->setObjectName(QStringLiteral("delete"));
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setDefault(true);  // a stray Enter keeps the discs
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(420, 320);
}

ArtistPropertiesDialog::ArtistPropertiesDialog(const QString& name, const std::vector<db::CIndexObject>& discs,
                                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Artist Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* nameLabel = new QLabel(QStringLiteral("&Artist name:"));
  name_ = new QLineEdit(name);
  name_->setObjectName(QStringLiteral("name"));
  // Through this buddy link the ampersand in the label makes Alt+A move focus to the name box.
  nameLabel->setBuddy(name_);
  layout->addWidget(nameLabel);
  layout->addWidget(name_);
  auto* total = new QLabel(QStringLiteral("Total %1 disc(s)").arg(discs.size()));
  total->setObjectName(QStringLiteral("total"));
  layout->addWidget(total);
  auto* list = new QListWidget;
  list->setObjectName(QStringLiteral("discs"));
  for (const db::CIndexObject& disc : discs) list->addItem(ui::FromAnsi(DiscItemTitle(disc)));
  list->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(list);
  auto* remark = new QLabel(QStringLiteral("Remark: You can change the artist name (related discs will be updated)."));
  remark->setWordWrap(true);
  layout->addWidget(remark);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(400, 360);
}

// Returns the box's current text, untrimmed, whether the dialog was accepted or not; the caller
// decides by the result of exec().
QString ArtistPropertiesDialog::Name() const { return name_->text(); }

}  // namespace kv::dialogs
