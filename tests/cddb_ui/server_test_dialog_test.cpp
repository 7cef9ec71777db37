/*
 * Tests CServerTestDialog, which connects to a CDDB server through an HTTP proxy, sends "motd" and
 * streams the exchange into a text box. A test::CddbGateway plays the proxy and server. The cases
 * check several things: the exact bytes kept in Text() with their CR LF line ends, and the box
 * with each CR LF shown as one line break. They also check the single request line, and a stalled
 * answer that is shown while the test waits and is ended by Close. The last case checks the
 * message when nothing listens on the proxy port. Each test finishes only when Finished() turns
 * true.
 */
#include "player/dialogs/cddb/server_test_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/cddb_ui/cddb_ui_fixture.h"
#include "tests/net/child_process.h"

namespace kv::dialogs {
namespace {

net::HttpOptions ThroughProxyAt(int port) {
  net::HttpOptions http;
  http.proxy.useProxy = true;
  http.proxy.address = "127.0.0.1";
  http.proxy.port = port;
  http.hello = {"me", "example.org"};
  http.limits.connectTimeout = std::chrono::seconds(5);
  http.limits.idleTimeout = std::chrono::seconds(30);
  return http;
}

// The transcript's first two lines for a port; for example, port 8080 ends the second with "port
// 8080...\r\n".
std::string Connecting(int port) {
  return "Connecting to CDDB server 'cddb.test' using HTTP protocol\r\nthrough proxy server '127.0.0.1', port " +
         std::to_string(port) + "...\r\n";
}

// The text the user sees, read from the dialog's only QPlainTextEdit.
QString BoxText(CServerTestDialog& dialog) { return dialog.findChild<QPlainTextEdit*>()->toPlainText(); }

TEST(ServerTestDialogTest, ShowsTheMotdAnswerAsItCame) {
  ui::test::App();
  test::CddbGateway gateway;
  test::WriteFile(gateway.Entries() / "motd.txt", "Welcome to the test gateway.\nSecond line \xE9t\xE9\n");
  ASSERT_TRUE(gateway.Start());
  CServerTestDialog dialog("cddb.test", ThroughProxyAt(gateway.Port()));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Test the server..."));
  // The heading shows the server name in capitals.
  EXPECT_EQ(dialog.Heading(), QStringLiteral("Server CDDB.TEST"));
  std::vector<QString> labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels.push_back(label->text());
  EXPECT_EQ(labels[1], QStringLiteral("Connecting to the server and displaying the welcome message..."));
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.Finished(); }));
  // Pieces posted just before Finished turned true still have to reach the dialog.
  test::WaitUntil([] { return false; }, 100);  // the last pieces posted to the dialog

  const std::string text = dialog.Text();
  const std::string head = Connecting(gateway.Port()) + "Connected\r\n\r\nHTTP/1.0 200 OK\r\n";
  // Only the start and the end are compared, since the response headers between them are not
  // fixed.
  EXPECT_EQ(text.substr(0, head.size()), head);
  // The motd file's lines with CR LF ends, closed by the "." line.
  const std::string body =
      "\r\n\r\n210 Last modified: 12/13/26 00:00:00 MOTD follows (until terminating `.')\r\n"
      "Welcome to the test gateway.\r\nSecond line \xE9t\xE9\r\n.\r\n";
  ASSERT_GE(text.size(), body.size());
  EXPECT_EQ(text.substr(text.size() - body.size()), body);
  // The request: "motd" with the hello words, never a proxy authorisation.
  const auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // Only the request line, up to its first CR LF, is compared.
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
            "GET http://cddb.test/~cddb/cddb.cgi?cmd=motd+&hello=me+example.org+kv-cdplayer+2.1&proto=1 HTTP/1.0");
  // The box shows the same lines, each CR LF one line break, the text in its own characters.
  const QString box = BoxText(dialog);
  EXPECT_TRUE(box.startsWith(QStringLiteral("Connecting to CDDB server 'cddb.test' using HTTP protocol\nthrough")))
      << box.toStdString();
  EXPECT_TRUE(box.endsWith(QString::fromUtf8("Welcome to the test gateway.\nSecond line \xC3\xA9t\xC3\xA9\n.\n")))
      << box.toStdString();
}

// A server that sends its header and then nothing: what came is on the screen while the test still
// waits, and Close ends the wait at once.
TEST(ServerTestDialogTest, StreamsWhatArrivesAndCloseEndsAWaitingTest) {
  ui::test::App();
  test::CddbGateway gateway;
  // "stall:motd" makes the gateway send its header and then nothing.
  ASSERT_TRUE(gateway.Start({"stall:motd"}));
  auto dialog = std::make_unique<CServerTestDialog>("cddb.test", ThroughProxyAt(gateway.Port()));
  dialog->show();
  ASSERT_TRUE(test::WaitUntil([&] { return BoxText(*dialog).contains(QStringLiteral("HTTP/1.0 200")); }))
      << BoxText(*dialog).toStdString();
  // The body never arrives, so the test is still waiting.
  EXPECT_FALSE(dialog->Finished());
  dialog->findChild<QPushButton*>(QStringLiteral("close"))->click();
  EXPECT_FALSE(dialog->isVisible());
  dialog.reset();  // waits for the worker, which the close has stopped
}

TEST(ServerTestDialogTest, AServerNotReachedSaysSo) {
  ui::test::App();
  // A port nothing listens on, so the connection to the proxy fails.
  const int port = test::ClosedPort();
  CServerTestDialog dialog("cddb.test", ThroughProxyAt(port));
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.Finished(); }));
  test::WaitUntil([] { return false; }, 100);
  // No reply follows: the failure line and an empty line end the transcript.
  EXPECT_EQ(dialog.Text(), Connecting(port) + "Unable to connect using HTTP.\r\n\r\n");
  EXPECT_EQ(BoxText(dialog).toStdString(), QStringLiteral("Connecting to CDDB server 'cddb.test' using HTTP protocol\nthrough proxy "
                                            "server '127.0.0.1', port %1...\nUnable to connect using HTTP.\n\n")
                                 .arg(port).toStdString());
}

}  // namespace
}  // namespace kv::dialogs
