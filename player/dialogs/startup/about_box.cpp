#include "player/dialogs/startup/about_box.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtGlobal>

#include "platform/string_table.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

std::vector<UsedLibrary> UsedLibraries() {
  return {
      {QStringLiteral("Qt %1 (Core, Gui, Widgets, PrintSupport, DBus)").arg(QString::fromLatin1(qVersion())),
       QStringLiteral("GNU LGPL 3.0")},
      {QStringLiteral("libcdio"), QStringLiteral("GNU GPL 3.0 or later")},
      {QStringLiteral("ALSA library (libasound)"), QStringLiteral("GNU LGPL 2.1 or later")},
      {QStringLiteral("zlib"), QStringLiteral("zlib licence")},
      {QStringLiteral("libjpeg-turbo"), QStringLiteral("IJG licence and BSD 3-clause")},
      {QStringLiteral("libsecret"), QStringLiteral("GNU LGPL 2.1 or later")},
      {QStringLiteral("libsodium"), QStringLiteral("ISC licence")},
      {QStringLiteral("libxcb"), QStringLiteral("MIT licence")},
  };
}

QString AboutProgramName() { return ui::FromAnsi(platform::LoadString(platform::strings::kProfileName)); }

QString AboutVersionLine() {
  // String 14 is the version as the update server knows it: "02.50".
  const QString code = ui::FromAnsi(platform::LoadString(platform::strings::kProductVersion));
  // The code read from the string table goes in the parentheses.
  return QStringLiteral("Version 2.5 for Linux (%1)").arg(code);
}

// No "all rights reserved": the program is given out under the terms of the libraries it links.
QString AboutCopyrightLine() { return QStringLiteral("Copyright \u00A9 2026 Corvane Software."); }

namespace {

// The splash picture without its "starting..." (the program is long started when this shows):
// each row of that corner takes the colour of the glass just left of it.
QImage WithoutStartingNote(const QImage& splash) {
  // Only a picture of the splash size is patched; any other picture is returned as given.
  if (splash.size() != QSize(529, 169)) return splash;
  // Converted so that the colour values read and written by pixel and setPixel are plain RGB.
  QImage picture = splash.convertToFormat(QImage::Format_RGB32);
  const QRect note(410, 120, 92, 20);
  for (int y = note.top(); y <= note.bottom(); ++y) {
    // For each row from 120 to 139, the pixel 4 to the left of the rectangle (x = 406) is copied
    // across x = 410 to 501.
    const QRgb glass = picture.pixel(note.left() - 4, y);
    for (int x = note.left(); x <= note.right(); ++x) picture.setPixel(x, y, glass);
  }
  return picture;
}

}  // namespace

AboutBox::AboutBox(const QImage& picture, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(QStringLiteral("About %1").arg(AboutProgramName()));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(8);
  // A null picture leaves the image row out altogether.
  if (!picture.isNull()) {
    auto* image = new QLabel(this);
    image->setPixmap(QPixmap::fromImage(WithoutStartingNote(picture)));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
  }
  // Escaped because the label renders rich text around the name.
  auto* name = new QLabel(QStringLiteral("<b>%1</b>").arg(AboutProgramName().toHtmlEscaped()), this);
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  name->setFont(big);
  layout->addWidget(name);
  layout->addWidget(new QLabel(AboutVersionLine(), this));
  layout->addWidget(new QLabel(AboutCopyrightLine(), this));
  layout->addSpacing(4);
  layout->addWidget(new QLabel(QStringLiteral("Built with these libraries:"), this));

  auto* libraries = new QTreeWidget(this);
  libraries->setObjectName(QStringLiteral("libraries"));
  libraries->setColumnCount(2);
  libraries->setHeaderLabels({QStringLiteral("Library"), QStringLiteral("Licence")});
  libraries->setRootIsDecorated(false);
  libraries->setSelectionMode(QAbstractItemView::NoSelection);
  // Together with no selection, this makes the table display-only.
  libraries->setFocusPolicy(Qt::NoFocus);
  for (const UsedLibrary& library : UsedLibraries())
    libraries->addTopLevelItem(new QTreeWidgetItem({library.name, library.licence}));
  libraries->resizeColumnToContents(0);
  const int rows = libraries->topLevelItemCount();
  const int rowHeight = libraries->sizeHintForRow(0);
  // Fixed to fit every row with no scrolling, taking the first row's height for each: with a
  // 25-pixel header, 8 rows of 20 pixels and a 1-pixel frame, that is 25 + 160 + 2 = 187.
  libraries->setFixedHeight(libraries->header()->sizeHint().height() + rows * rowHeight + 2 * libraries->frameWidth());
  layout->addWidget(libraries);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kv::dialogs
