/*
 * Builds the free-space or file-copy dialog from a column of pictures and a column of text, and
 * ends it with the chosen button's answer. Each button calls done() with its Answer value, so
 * exec() returns that number; reject() handles Escape and the close box. IsBoldLine picks which
 * message lines take the bold font, by kind and by position in `lines`.
 */
#include "install/ui/warning_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "install/ui/installer_text.h"
#include "install/ui/page_texts.h"

namespace kv::install::ui {
namespace {

QLabel* Picture(QWidget* parent, const QImage& image) {
  auto* label = new QLabel(parent);
  label->setPixmap(QPixmap::fromImage(image));
  // Fixing the label to the image's size keeps the layout from stretching or shrinking the
  // picture.
  label->setFixedSize(image.size());
  return label;
}

bool IsBoldLine(WarningDialog::Kind kind, int index) {
  // The free-space warning's first line; the file-copy error's file and folder lines.
  return kind == WarningDialog::Kind::FreeSpace ? index == 0 : (index == 1 || index == 3);
}

}  // namespace

WarningDialog::WarningDialog(QWidget* parent, Kind kind, const QStringList& lines, const InstallerPictures& pictures,
                             const InstallerFonts& fonts)
    : QDialog(parent), kind_(kind) {
  const bool space = kind == Kind::FreeSpace;
  setWindowTitle(ToQt(space ? texts::kFreeSpaceTitle : texts::kFileCopyTitle));
  setModal(true);
  setFont(fonts.small);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 12);
  outer->setSpacing(14);
  auto* side = new QVBoxLayout;
  side->setSpacing(6);
  side->addWidget(Picture(this, space ? pictures.freeSpace : pictures.errCopy));
  side->addWidget(Picture(this, pictures.logo));
  side->addStretch(1);
  outer->addLayout(side);

  auto* body = new QVBoxLayout;
  body->setSpacing(8);
  auto* heading = new QLabel(ToQt(space ? texts::kFreeSpaceHeading : texts::kFileCopyHeading), this);
  heading->setFont(fonts.heading);
  body->addWidget(heading);
  for (int i = 0; i < lines.size(); ++i) {
    auto* label = new QLabel(lines[i], this);
    label->setWordWrap(true);
    // Plain text keeps the message lines, which may hold file names, from being read as rich-text
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(330);
    if (IsBoldLine(kind, i)) label->setFont(fonts.smallBold);
    // Each line is named line0, line1, ... after its index, so it can be found by name.
    label->setObjectName(QStringLiteral("line%1").arg(i));
    body->addWidget(label);
  }
  body->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto add = [&](const char* text, int answer, bool isDefault) {
    auto* button = new QPushButton(ToQt(text), this);
    button->setMinimumWidth(90);
    button->setDefault(isDefault);
    // Only the default button is auto-default, so Enter triggers Ignore or Retry rather than
    // whichever button has focus.
    button->setAutoDefault(isDefault);
    connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
    row->addWidget(button);
  };
  if (space) {
    add(texts::kIgnoreForward, kIgnoreForward, true);
    add(texts::kBack, kBack, false);
  } else {
    add(texts::kFileAbort, kAbort, false);
    add(texts::kFileIgnore, kIgnore, false);
    add(texts::kFileRetry, kRetry, true);
  }
  body->addLayout(row);
  outer->addLayout(body, 1);
}

// kBack and kAbort are both 2, so closing either kind of dialog makes exec() return 2.
void WarningDialog::reject() { done(kind_ == Kind::FreeSpace ? kBack : kAbort); }

}  // namespace kv::install::ui
