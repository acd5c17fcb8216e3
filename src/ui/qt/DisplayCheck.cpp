// Tested end to end by tests/e2e/Display_test.cpp.
//
// X: a real connection with the X library the toolkit itself uses (libxcb, opened at run
// time), handshake and authorization included; the server's own reason for a refusal,
// which the library writes to standard error, is caught and put into the one line.
// Wayland: the compositor's socket accepts a connection.
#include "ui/qt/DisplayCheck.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace displaycheck {

namespace {

struct XcbConnection;  // the library's xcb_connection_t
using XcbConnect = XcbConnection* (*)(const char* display, int* screen);
using XcbHasError = int (*)(XcbConnection*);
using XcbDisconnect = void (*)(XcbConnection*);

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0 ? value : nullptr;
}

// What the library wrote to standard error while call ran (its server's reason), without
// the line end; standard error is as before afterwards.
template <typename Call>
std::string CatchStandardError(Call call) {
  int captured[2];
  const int saved = ::dup(2);
  if (saved < 0 || ::pipe2(captured, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (saved >= 0) ::close(saved);
    call();
    return std::string();
  }
  ::dup2(captured[1], 2);
  call();
  ::dup2(saved, 2);
  ::close(saved);
  ::close(captured[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(captured[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  ::close(captured[0]);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Empty when the X display accepts a connection.
std::string XProblem(const char* display) {
  const std::string name = std::string("cannot open the display \"") + display + "\": ";
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return std::string();  // no X library here: the toolkit says why
  auto connect = reinterpret_cast<XcbConnect>(::dlsym(xcb, "xcb_connect"));
  auto has_error = reinterpret_cast<XcbHasError>(::dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<XcbDisconnect>(::dlsym(xcb, "xcb_disconnect"));
  if (connect == nullptr || has_error == nullptr || disconnect == nullptr) return std::string();
  int error = 0;
  const std::string said = CatchStandardError([&] {
    XcbConnection* connection = connect(*display != 0 ? display : nullptr, nullptr);
    error = has_error(connection);
    disconnect(connection);
  });
  // The library stays loaded: the toolkit is about to use it.
  switch (error) {
    case 0:
      return std::string();
    case 5:  // XCB_CONN_CLOSED_PARSE_ERR
      return name + "not a display name";
    case 6:  // XCB_CONN_CLOSED_INVALID_SCREEN
      return name + "no such screen";
    default:
      return name + (said.empty() ? "no X server accepts the connection" : said);
  }
}

// Empty when the Wayland compositor's socket accepts a connection.
std::string WaylandProblem(const char* display) {
  std::string socket_path = display;
  if (socket_path.front() != '/') {
    const char* runtime = Env("XDG_RUNTIME_DIR");
    if (runtime == nullptr) return "cannot open the Wayland display: XDG_RUNTIME_DIR is not set";
    socket_path = std::string(runtime) + "/" + display;
  }
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (socket_path.size() >= sizeof address.sun_path) {
    return "cannot open the Wayland display \"" + socket_path + "\": name too long";
  }
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string();
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int why = errno;
  ::close(fd);
  if (connected) return std::string();
  return "cannot open the Wayland display \"" + socket_path + "\": " + std::strerror(why);
}

}  // namespace

std::string Problem() {
  // The platform named for the toolkit (up to its options): only xcb and wayland need a
  // display server; offscreen, minimal, vnc and the like need none.
  std::string platform = Env("QT_QPA_PLATFORM") != nullptr ? Env("QT_QPA_PLATFORM") : "";
  platform = platform.substr(0, platform.find_first_of(":;"));
  const char* x = Env("DISPLAY");
  const char* wayland = Env("WAYLAND_DISPLAY");
  if (platform == "xcb") return XProblem(x != nullptr ? x : "");
  if (platform.rfind("wayland", 0) == 0) {
    return wayland != nullptr ? WaylandProblem(wayland)
                              : "cannot open the Wayland display: WAYLAND_DISPLAY is not set";
  }
  if (!platform.empty()) return std::string();
  // The toolkit's own choice: it tries Wayland and X, whichever is there.
  std::string problem;
  if (x != nullptr && (problem = XProblem(x)).empty()) return problem;
  if (wayland != nullptr) {
    std::string wayland_problem = WaylandProblem(wayland);
    if (wayland_problem.empty()) return wayland_problem;
    if (problem.empty()) problem = wayland_problem;
  }
  return problem.empty() ? "no display: neither DISPLAY nor WAYLAND_DISPLAY is set" : problem;
}

}  // namespace displaycheck
