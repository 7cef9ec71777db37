#pragma once
// Installer texts to Qt: the string table's texts are Windows-1252, but once a macro has put a
// path in (file-system bytes, UTF-8) the whole text is UTF-8. So a text that is valid UTF-8 is
// taken as UTF-8 (plain ASCII is both) and any other as Windows-1252. Doubled ampersands of texts
// drawn as the system draws labels become one. Pure; any thread.

#include <QString>
#include <string_view>

namespace kv::install::ui {

QString ToQt(std::string_view text);
// A path typed or picked by the user, as file-system bytes.
std::string PathFromQt(const QString& path);
// "&&" becomes "&" (a label's escaped ampersand).
QString DrawnLabel(const QString& text);

}  // namespace kv::install::ui
