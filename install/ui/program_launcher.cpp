/*
 * Starts a program detached, without arguments, decoding both byte-string paths with Qt's
 * file-name encoding; true when it started.
 */
#include "install/ui/program_launcher.h"

#include <QFile>
#include <QProcess>

namespace kv::install::ui {

bool DetachedProgramLauncher::Start(const std::string& program, const std::string& folder) {
  return QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(program)), {},
                                 QFile::decodeName(QByteArray::fromStdString(folder)));
}

}  // namespace kv::install::ui
