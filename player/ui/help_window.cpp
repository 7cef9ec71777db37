/*
 * Keeps a single help window across calls. The first Show builds a top-level window whose text
 * browser looks up pages in the bundled help resources. Every later call only points that browser
 * at the requested page and brings the window to the front. EnsureResources runs first so the
 * compiled-in pages can be found.
 */
#include "player/ui/help_window.h"

#include "player/ui/cursors.h"

#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace kv::ui {
namespace {

// QPointer turns null once the window deletes itself on close, so the next Show builds a fresh
// window and reassigns `browser` before it is used again.
QPointer<QWidget> shownHelp;  // the one help window, while it exists
QTextBrowser* browser = nullptr;

}  // namespace

QString HelpWindow::Address(const QString& page) { return QStringLiteral("qrc:/kvcdplay/help/") + page; }

void HelpWindow::Show(const QString& page, QWidget* owner) {
  EnsureResources();
  if (!shownHelp) {
    auto* window = new QWidget(owner, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("KV-CDPlayer 2.5 Help"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new QTextBrowser(window);
    browser->setOpenExternalLinks(true);
    browser->setSearchPaths({QStringLiteral(":/kvcdplay/help")});
    browser->document()->setDocumentMargin(14);
    layout->addWidget(browser);
    window->resize(640, 560);
    shownHelp = window;
  }
  browser->setSource(QUrl(Address(page)));
  shownHelp->show();
  shownHelp->raise();
  shownHelp->activateWindow();
}

}  // namespace kv::ui
