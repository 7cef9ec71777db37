/*
 * Brings the player window to the front on X11 for a second start. The start's notification id
 * becomes a "remove" message, which is sent to the root window in 20-byte client-message pieces.
 * Then, when the id carries a _TIME value, a _NET_ACTIVE_WINDOW request with that time follows.
 * StartupIdTime and StartupRemoveMessage are plain string helpers used by ActivateOnX11; Atom and
 * SendToRoot wrap the xcb calls.
 */
#include "player/kvcdplay/x11_activation.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kv::kvcdplay {
namespace {

// Interns the name, creating it when absent because only_if_exists is 0, and blocks for the reply;
// a failed request yields XCB_ATOM_NONE, and the reply is released with free as xcb replies
// require.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

void SendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                const std::uint8_t (&data)[20], std::uint32_t mask) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 8;
  event.window = window;
  event.type = type;
  std::memcpy(event.data.data8, data, sizeof data);
  xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char*>(&event));
}

}  // namespace

std::uint32_t StartupIdTime(std::string_view startupId) {
  const std::size_t at = startupId.rfind("_TIME");
  if (at == std::string_view::npos) return 0;
  std::uint64_t time = 0;
  std::size_t i = at + 5;
  if (i >= startupId.size()) return 0;
  // The digits must run to the end of the id: "x_TIME42" gives 42, while "x_TIME42a" or "x_TIME"
  // gives 0, and a value above 0xffffffff gives 0 rather than wrapping.
  for (; i < startupId.size() && startupId[i] >= '0' && startupId[i] <= '9'; ++i) {
    time = time * 10 + static_cast<std::uint64_t>(startupId[i] - '0');
    if (time > 0xffffffffu) return 0;
  }
  return i == startupId.size() ? static_cast<std::uint32_t>(time) : 0;
}

std::string StartupRemoveMessage(std::string_view startupId) {
  // An empty id is quoted too, so the message still has a value: an empty id becomes remove: ID=""
  // and a b becomes remove: ID="a b".
  bool quote = startupId.empty();
  for (char c : startupId)
    if (c == ' ' || c == '"' || c == '\\') quote = true;
  std::string message = "remove: ID=";
  if (!quote) return message.append(startupId);
  message += '"';
  for (char c : startupId) {
    if (c == '"' || c == '\\') message += '\\';
    message += c;
  }
  return message += '"';
}

void ActivateOnX11(QWidget& window, const std::string& startupId) {
  window.activateWindow();
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
  const auto own = static_cast<xcb_window_t>(window.winId());

  // The notification message in pieces of 20 bytes, its zero byte included.
  std::string message = StartupRemoveMessage(startupId);
  message.push_back('\0');
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  // A 30-byte message plus its zero byte is 31 bytes: the first 20 go under
  // _NET_STARTUP_INFO_BEGIN and the last 11 under _NET_STARTUP_INFO, zero-padded to 20.
  for (std::size_t at = 0; at < message.size(); at += 20) {
    std::uint8_t piece[20] = {};
    std::memcpy(piece, message.data() + at, std::min<std::size_t>(20, message.size() - at));
    SendToRoot(connection, root, own, at == 0 ? begin : more, piece, XCB_EVENT_MASK_PROPERTY_CHANGE);
  }

  // Skipped when the id has no time, leaving only Qt's activateWindow above; data32[2] says that
  // no window of the player is active now.
  if (const std::uint32_t time = StartupIdTime(startupId)) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = own;
    event.type = Atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = time;
    event.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  }
  // The sent events wait in xcb's output buffer until this flush.
  xcb_flush(connection);
}

}  // namespace kv::kvcdplay
