/*
 * Drives a private X server and the programs on it from forked child processes. Start launches
 * Xvfb and learns its display number through a pipe; the other session calls need that display
 * name, so Start comes first. Input and window lookup go through xdotool in a shell, while
 * geometry, capture and close requests each open a short-lived libX11 connection, so no connection
 * is held between calls. The table of libX11 functions is one per process. Timeouts add up the
 * sleep or poll steps, not a clock, so real waits can last longer.
 */
#include "XSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The libX11 calls used here, found at run time so that the test needs no
// link-time X dependency.
struct XLib {
  void* handle = nullptr;
  // decltype only reads the type from the Xlib header and never evaluates the name, so these
  // fields leave no symbol for the linker to resolve.
  decltype(&XOpenDisplay) openDisplay = nullptr;
  decltype(&XCloseDisplay) closeDisplay = nullptr;
  decltype(&XGetImage) getImage = nullptr;
  decltype(&XGetWindowAttributes) getAttributes = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XSendEvent) sendEvent = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XTranslateCoordinates) translateCoordinates = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XFree) free = nullptr;

  bool Load() {
    if (handle) return true;
    handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(handle, "XOpenDisplay"));
    closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(handle, "XCloseDisplay"));
    getImage = reinterpret_cast<decltype(getImage)>(dlsym(handle, "XGetImage"));
    getAttributes = reinterpret_cast<decltype(getAttributes)>(dlsym(handle, "XGetWindowAttributes"));
    internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(handle, "XInternAtom"));
    sendEvent = reinterpret_cast<decltype(sendEvent)>(dlsym(handle, "XSendEvent"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(handle, "XFlush"));
    setErrorHandler = reinterpret_cast<decltype(setErrorHandler)>(dlsym(handle, "XSetErrorHandler"));
    translateCoordinates = reinterpret_cast<decltype(translateCoordinates)>(dlsym(handle, "XTranslateCoordinates"));
    getWindowProperty = reinterpret_cast<decltype(getWindowProperty)>(dlsym(handle, "XGetWindowProperty"));
    free = reinterpret_cast<decltype(free)>(dlsym(handle, "XFree"));
    // A window that went away meanwhile is an answer, not a reason to exit.
    if (setErrorHandler) setErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    // The error handler is not among the required symbols, as it is tested before its one use; the
    // others are called without a check.
    return openDisplay && closeDisplay && getImage && getAttributes && internAtom && sendEvent && flush &&
           translateCoordinates && getWindowProperty && free;
  }
};

XLib& X() {
  static XLib lib;
  return lib;
}

// An open connection to the display, closed on scope exit.
struct Connection {
  ::Display* d = nullptr;
  // When the library or the display cannot be opened, d stays null, and users of a connection test
  // it before any call.
  explicit Connection(const std::string& name) {
    if (X().Load()) d = X().openDisplay(name.c_str());
  }
  ~Connection() {
    if (d) X().closeDisplay(d);
  }
};

bool ServerUp(const std::string& display) {
  Connection c(display);
  return c.d != nullptr;
}

// Up to `count` 32-bit items of a window's property (format-32 data comes as
// longs); empty when the window has no such property.
std::vector<long> LongProperty(::Display* d, unsigned long window, const char* name, long count) {
  // Offset 0 and `count` are in 32-bit units whatever the size of a long. The property is read
  // without deleting it, and any type is accepted, but a format other than 32 gives an empty
  // result.
  std::vector<long> values;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (X().getWindowProperty(d, window, X().internAtom(d, name, False), 0, count, False, AnyPropertyType, &type, &format,
                            &items, &after, &data) == Success &&
      data && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  // Xlib allocated the buffer, so XFree releases it, also when the format was not the expected
  // one.
  if (data) X().free(data);
  return values;
}

// Asks politely first, then kills: 100 rounds of 20 ms give the process about 2 seconds after
// SIGTERM. A pid of 0 or below is refused because kill would take it as a process group or as
// every process.
void Stop(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(*pid, &status, WNOHANG) == 0; ++i) SleepMs(20);
  // 0 means still running. If the loop already reaped the child, this call returns -1 instead, so
  // SIGKILL cannot hit a reused pid.
  if (waitpid(*pid, &status, WNOHANG) == 0) {
    kill(*pid, SIGKILL);
    waitpid(*pid, &status, 0);
  }
  *pid = -1;
}

}  // namespace

bool HaveXvfb() { return access("/usr/bin/Xvfb", X_OK) == 0; }

bool HaveWindowManager() { return access("/usr/bin/openbox", X_OK) == 0; }

// Only the exact value "1" counts; unset, empty or "true" does not.
bool DisplayRequired() {
  const char* value = std::getenv("TVN_REQUIRE_DISPLAY");
  return value && std::string(value) == "1";
}

XSession::~XSession() {
  // The window manager is a client of the server, so it goes first, while its display still
  // exists.
  Stop(&windowManager_);
  Stop(&server_);
}

int XSession::StartWindowManager() {
  // Needs a display from Start, and refuses a second manager while one is recorded.
  if (display_.empty() || windowManager_ > 0) return 0;
  // On a busy machine openbox now and then gives up at start-up (several
  // start at once in a parallel run): a manager that exits before it is up
  // is started again, a few times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    pid_t pid = fork();
    if (pid < 0) return 0;
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      setenv("DISPLAY", display_.c_str(), 1);
      unsetenv("SESSION_MANAGER");
      execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      // Reached only when exec fails. _exit keeps the child from running the test program's exit
      // handlers and flushing its copied output buffers.
      _exit(127);
    }
    windowManager_ = pid;
    // An EWMH window manager names its check window on the root once it runs.
    bool exited = false;
    for (int waited = 0; waited < 30000 && !exited; waited += 50) {
      {
        Connection c(display_);
        if (c.d && !LongProperty(c.d, DefaultRootWindow(c.d), "_NET_SUPPORTING_WM_CHECK", 1).empty()) return 1;
      }
      // This also reaps the child, so the pid is forgotten at once and the destructor will not
      // signal it.
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        windowManager_ = -1;
        exited = true;
      } else {
        SleepMs(50);
      }
    }
    // Still alive after 30 seconds without announcing itself: no retry, since a second manager
    // would compete with it. Its pid stays recorded for the destructor to stop.
    if (!exited) return 0;
    SleepMs(200);
  }
  return 0;
}

unsigned long XSession::Root() const {
  Connection c(display_);
  return c.d ? DefaultRootWindow(c.d) : 0;
}

int XSession::Start(int width, int height) {
  if (!X().Load()) return 0;
  // Xvfb picks a free display itself and writes its number to the pipe, so
  // tests running side by side never share a server.
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The write end is inherited across exec under the same number, which is how Xvfb can be told
  // where to write.
  const std::string fd = std::to_string(fds[1]);
  pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must drop its own write end, or read would never report end of file if Xvfb died
  // before writing a number.
  close(fds[1]);
  server_ = pid;
  std::string number;
  pollfd p = {fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the newline. For example "9" then
  // "9\n" becomes ":99".
  for (int waited = 0; waited < 10000 && number.find('\n') == std::string::npos; waited += 20) {
    if (poll(&p, 1, 20) > 0) {
      char c[16];
      ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<size_t>(n));
    }
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  // server_ is already set, so a failure from here on still leaves the process to the destructor.
  if (number.empty()) return 0;
  display_ = ":" + number;
  // A known number does not prove that connections are accepted, so this tries for about 5
  // seconds, 250 times 20 ms.
  for (int i = 0; i < 250; ++i) {
    if (ServerUp(display_)) return 1;
    SleepMs(20);
  }
  return 0;
}

// The DISPLAY prefix covers just the first simple command of the line, so a pipeline or a list
// would not pass it to its later commands. *code is -1 when the shell could not be started or was
// killed by a signal.
std::string XSession::Run(const std::string& command, int* code) const {
  const std::string full = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) {
    if (code) *code = -1;
    return out;
  }
  char buffer[512];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::vector<unsigned long> XSession::VisibleWindows(const std::string& name) const {
  std::vector<unsigned long> ids;
  // The name goes unescaped into a quoted shell word and a search pattern, so it must hold no
  // single quote, and pattern characters would act as such.
  std::istringstream in(Run("xdotool search --onlyvisible --name '^" + name + "$'"));
  unsigned long id = 0;
  while (in >> id) {
    // xdotool matches without regard to case; keep the exact name only.
    std::string title = Run("xdotool getwindowname " + std::to_string(id));
    while (!title.empty() && (title.back() == '\n' || title.back() == '\r')) title.pop_back();
    if (title == name) ids.push_back(id);
  }
  return ids;
}

unsigned long XSession::WaitForWindow(const std::string& name, int timeoutMs) const {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    std::vector<unsigned long> ids = VisibleWindows(name);
    // Several matches keep it waiting just as none does, so the id returned is unambiguous.
    if (ids.size() == 1) return ids[0];
    SleepMs(50);
  }
  return 0;
}

int XSession::WindowSize(unsigned long window, int* width, int* height) const {
  Connection c(display_);
  if (!c.d) return 0;
  XWindowAttributes a;
  if (!X().getAttributes(c.d, window, &a)) return 0;
  *width = a.width;
  *height = a.height;
  return 1;
}

int XSession::OuterRect(unsigned long window, ScreenRect* rect) const {
  Connection c(display_);
  if (!c.d) return 0;
  XWindowAttributes a;
  if (!X().getAttributes(c.d, window, &a)) return 0;
  int x = 0, y = 0;
  ::Window child = 0;
  // The attributes give a position relative to the parent, which is the frame once a manager has
  // reparented the window; translating the window's origin gives root coordinates.
  if (!X().translateCoordinates(c.d, window, DefaultRootWindow(c.d), 0, 0, &x, &y, &child)) return 0;
  // Left, right, top, bottom.
  std::vector<long> frame = LongProperty(c.d, window, "_NET_FRAME_EXTENTS", 4);
  // Without announced extents the frame counts as zero, and the result is the window's own
  // rectangle.
  if (frame.size() != 4) frame.assign(4, 0);
  // With extents 1, 1, 20, 5, an 800x600 window at (101, 120) gives (100, 100) and 802x625.
  rect->x = x - static_cast<int>(frame[0]);
  rect->y = y - static_cast<int>(frame[2]);
  rect->width = a.width + static_cast<int>(frame[0] + frame[1]);
  rect->height = a.height + static_cast<int>(frame[2] + frame[3]);
  return 1;
}

int XSession::Capture(unsigned long window, int* width, int* height, std::vector<u32>* pixels) const {
  Connection c(display_);
  if (!c.d) return 0;
  XWindowAttributes a;
  if (!X().getAttributes(c.d, window, &a) || a.width <= 0 || a.height <= 0) return 0;
  // The server refuses this for a window that is not viewable or lies partly off the screen; the
  // installed error handler lets that come back as null.
  XImage* image = X().getImage(c.d, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                               AllPlanes, ZPixmap);
  if (!image) return 0;
  pixels->resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      (*pixels)[static_cast<size_t>(y) * a.width + x] = static_cast<u32>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  // Like XGetPixel, this is a macro that calls through the image's own function pointers, so it
  // needs no entry in the table. It frees the pixel data too.
  XDestroyImage(image);
  *width = a.width;
  *height = a.height;
  return 1;
}

int XSession::RequestClose(unsigned long window) const {
  Connection c(display_);
  if (!c.d) return 0;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = X().internAtom(c.d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(X().internAtom(c.d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. A result of 1
  // means the request was sent, not that the window closed.
  if (!X().sendEvent(c.d, window, False, NoEventMask, &event)) return 0;
  X().flush(c.d);
  return 1;
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    // Waiting after the kill collects the exit status, so no zombie is left behind.
    Wait(5000);
  }
}

// 1 means only that the fork worked. A bad folder or program shows up later, as exit code 126 or
// 127 from Wait.
int ChildProcess::Start(const std::string& exe, const std::string& dir, const std::string& display,
                        const std::string& logPath) {
  pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    // Opened after the chdir, so a relative log path is taken from the child's folder.
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    setenv("DISPLAY", display.c_str(), 1);
    // The single-instance lock lives there: each test has its own.
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    // Without a Wayland display and with GDK held to X11, the program's windows land on the
    // private server rather than on the desktop running the tests.
    unsetenv("WAYLAND_DISPLAY");
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_ = pid;
  done_ = false;
  return 1;
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || done_) return false;
  int status = 0;
  // A child's status can be collected only once, so it is stored here for Wait, and done_ stops
  // later calls from asking again.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    done_ = true;
    status_ = status;
    return false;
  }
  return true;
}

// Running does the reaping; this loop just paces it every 20 ms. After -2 the child is still
// running and can be waited for again. -1 also stands for a child that was never started.
int ChildProcess::Wait(int timeoutMs) {
  for (int waited = 0; Running(); waited += 20) {
    if (waited >= timeoutMs) return -2;
    SleepMs(20);
  }
  if (pid_ <= 0) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void ChildProcess::Signal(int sig) const {
  // Once reaped, the pid may belong to another process, hence the done_ test.
  if (pid_ > 0 && !done_) kill(pid_, sig);
}
