#pragma once
// The about box: the splash picture, the program's name and version, its copyright line, and the
// libraries the player is built on with their licences. User-interface thread only.

#include <QDialog>
#include <QImage>
#include <QString>

#include <vector>

namespace kv::dialogs {

struct UsedLibrary {
  QString name;
  QString licence;
};
// The libraries the program links, each once, in the order shown.
std::vector<UsedLibrary> UsedLibraries();

// "KV-CDPlayer 2.5", "Version 2.5 (02.50)", the copyright line.
QString AboutProgramName();
QString AboutVersionLine();
QString AboutCopyrightLine();

class AboutBox final : public QDialog {
  Q_OBJECT

 public:
  // `picture`: skin picture 1 (left out when null).
  explicit AboutBox(const QImage& picture, QWidget* parent = nullptr);
};

}  // namespace kv::dialogs
