/*
 * Converts installer text between std::string and QString, and unescapes drawn labels.
 */
#include "install/ui/installer_text.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/codepage.h"

namespace kv::install::ui {

QString ToQt(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  // The strict stateless decode reports any invalid byte, and one such byte is enough to treat the
  // whole text as the ANSI code page.
  if (!utf8.hasError()) return decoded;
  return QString::fromStdString(platform::AnsiToUtf8(text));
}

std::string PathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString DrawnLabel(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return out;
}

}  // namespace kv::install::ui
