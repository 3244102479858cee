/*
 * Shows the key window as text on a terminal and turns the terminal's bytes into keys. start()
 * enters raw mode, makes a wake-up pipe, installs signal handlers and runs a reader thread that
 * polls the input and the pipe. The reader posts keys, resizes and endings to the main run loop,
 * while a display pass observer draws the frames. Signal handlers reach the terminal and the pipe
 * through the globals below. stop() takes all this down in a fixed order, with the reader joined
 * before its pipe is closed.
 */
#include "platform/ui/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/DisplayPass.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace ui::terminal {

namespace {

// The alternate screen, the cursor hidden and no automatic wrap at the right
// edge: every row is placed at its own position, so that a character that
// the terminal draws wider than counted can never scroll the screen.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[?7l";
// Undoes the three modes of kEnterScreen in reverse order.
constexpr char kLeaveScreen[] = "\x1b[?7h\x1b[?25h\x1b[?1049l";

// Points of the window per terminal column and row: a cell row holds about
// one line of a list's 20-point text rows, and 80 columns are about a
// phone's width.
constexpr double kPointsPerColumn = 5;
// An 80 by 24 terminal becomes a window of 400 by 672 points; the minimums below take over on
// smaller ones, such as 60 columns, which would give 300.
constexpr double kPointsPerRow = 28;
constexpr double kMinimumWidth = 320;
constexpr double kMinimumHeight = 480;

// What a signal handler needs to put the terminal back; written only while
// no handler is installed or with the signals of the handler blocked.
struct termios g_saved;
struct termios g_raw;
volatile std::sig_atomic_t g_savedValid = 0;
int g_restoreIn = -1;
int g_restoreOut = -1;
// The write end of the running presentation's pipe, or -1 when there is none.
volatile std::sig_atomic_t g_wakeFd = -1;
volatile std::sig_atomic_t g_signalCount = 0;

// A write may take only part of the bytes, so the rest goes out in further calls. An interrupted
// call is repeated; any other error ends the output without a report.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Async-signal-safe: tcsetattr and write only.
void restoreFromSignal() {
  if (g_savedValid == 0) return;
  // Cleared first, so that the settings are put back once.
  g_savedValid = 0;
  ::tcsetattr(g_restoreIn, TCSAFLUSH, &g_saved);
  ssize_t ignored = ::write(g_restoreOut, kLeaveScreen, sizeof kLeaveScreen - 1);
  (void)ignored;
}

// Sends the reader thread one letter: 'w' for a new size or a redraw, 's' for an ending signal.
// The reader also knows 'q', which stop() writes itself.
void wake(char c) {
  int fd = g_wakeFd;
  if (fd >= 0) (void)!::write(fd, &c, 1);
}

void onSignal(int sig);

void install(int sig, void (*handler)(int)) {
  // The zeroed flags leave out SA_RESTART, so a blocking call can return EINTR after a signal; the
  // read, write and poll loops here repeat on it.
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

// The terminal's own modes and screen come back before the process stops,
// and raw mode and the app's screen after it goes on; the wake-up redraws.
void suspendFromSignal() {
  bool wasRaw = g_savedValid != 0;
  if (wasRaw) {
    ::tcsetattr(g_restoreIn, TCSADRAIN, &g_saved);
    (void)!::write(g_restoreOut, kLeaveScreen, sizeof kLeaveScreen - 1);
  }
  // A signal is blocked while its own handler runs. Both the default action and the unblocking are
  // needed for raise() to stop the process right here, between leaving the screen and entering it
  // again.
  install(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Here once the process goes on (SIGCONT).
  install(SIGTSTP, onSignal);
  if (wasRaw) {
    ::tcsetattr(g_restoreIn, TCSADRAIN, &g_raw);
    (void)!::write(g_restoreOut, kEnterScreen, sizeof kEnterScreen - 1);
  }
  wake('w');
}

// A stop that the app did not see (SIGSTOP) still leaves raw mode behind
// in a shell that reset the terminal; going on puts it back.
void resumeFromSignal() {
  if (g_savedValid != 0) {
    ::tcsetattr(g_restoreIn, TCSADRAIN, &g_raw);
    (void)!::write(g_restoreOut, kEnterScreen, sizeof kEnterScreen - 1);
  }
  wake('w');
}

// The signal that ended the run, for the exit status (128 + its number).
volatile std::sig_atomic_t g_endingSignal = 0;

void onSignal(int sig) {
  // The handler can interrupt code that has just failed a call and not yet looked at errno, so the
  // value is put back at the end.
  int savedErrno = errno;
  int fd = g_wakeFd;
  if (sig == SIGWINCH) {
    wake('w');
  } else if (sig == SIGTSTP) {
    suspendFromSignal();
  } else if (sig == SIGCONT) {
    resumeFromSignal();
  } else if (g_signalCount >= 1 || fd < 0) {
    // A second ending signal, or one that finds no pipe, does not wait for the main loop: the
    // terminal is restored and the process exits at once, with 130 for SIGINT (128 + 2).
    restoreFromSignal();
    ::_exit(128 + sig);
  } else {
    // The first ending signal only leaves its number and wakes the reader, because ending the app
    // is not async-signal-safe work; terminateApplication does it on the main loop.
    g_signalCount = 1;
    g_endingSignal = sig;
    wake('s');
  }
  errno = savedErrno;
}

// Shared::previous has one entry for each of these, at the same index, so that stop() can put the
// earlier handlers back.
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};

// Maps the end of an escape sequence to a key. For the letters the parameters are ignored, so
// "1;5A", an arrow with a modifier, is still Up.
std::optional<KeyCode> csiKey(std::string_view params, char final) {
  switch (final) {
    case 'A':
      return KeyCode::Up;
    case 'B':
      return KeyCode::Down;
    case 'C':
      return KeyCode::Right;
    case 'D':
      return KeyCode::Left;
    case 'H':
      return KeyCode::Home;
    case 'F':
      return KeyCode::End;
    case '~': {
      // The number before the first semicolon names the key: both "3~" and "3;5~" are Delete.
      // Without a semicolon, find gives npos and the whole text is taken.
      std::string_view first = params.substr(0, params.find(';'));
      if (first == "1" || first == "7") return KeyCode::Home;
      if (first == "4" || first == "8") return KeyCode::End;
      if (first == "3") return KeyCode::Delete;
      if (first == "5") return KeyCode::PageUp;
      if (first == "6") return KeyCode::PageDown;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// ---- Colours ----

namespace {

struct Rgb {
  int r, g, b;
};

// The xterm values of the 8 standard colours and their bright forms.
constexpr Rgb kStandard[16] = {
    {0, 0, 0},     {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238}, {205, 0, 205},
    {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {92, 92, 255}, {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Maps 0 to 1 onto 0 to 255 with rounding, so 0.5 becomes 128; values outside the range are
// clamped first.
int channel(double v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Compares squared distances in RGB space. For (250, 0, 0), entry 9 at distance 25 beats entry 1
// at 2025; on a tie the lower index stays.
int nearestStandard(const Rgb& c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = c.r - kStandard[i].r, dg = c.g - kStandard[i].g, db = c.b - kStandard[i].b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

bool contains(const char* text, const char* part) {
  return text != nullptr && std::strstr(text, part) != nullptr;
}

bool startsWith(const char* text, const char* start) {
  return text != nullptr && std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

// The order of the checks is the precedence: a non-empty NO_COLOR wins over everything, and a
// missing or dumb TERM wins over COLORTERM.
ColorMode colorModeFromEnvironment() {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return ColorMode::None;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return ColorMode::None;
  const char* colorTerm = std::getenv("COLORTERM");
  if (colorTerm != nullptr &&
      (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
    return ColorMode::TrueColor;
  // This must come before the prefix test, or "xterm-256color" would match "xterm" and get just
  // the basic colours.
  if (contains(term, "256color")) return ColorMode::Palette256;
  for (const char* known : {"xterm", "screen", "tmux", "rxvt", "linux"}) {
    if (startsWith(term, known)) return ColorMode::Basic;
  }
  return contains(term, "color") ? ColorMode::Basic : ColorMode::None;
}

std::string colorEscape(const std::optional<Color>& color, ColorMode mode) {
  if (mode == ColorMode::None) return {};
  if (!color || color->alpha() <= 0) return "\x1b[39m";
  double high = std::max({color->red(), color->green(), color->blue()});
  double low = std::min({color->red(), color->green(), color->blue()});
  // Colours close to grey use the terminal's own text colour, so that black or white text stays
  // readable on either a dark or a light background. With channels 0.5, 0.5 and 0.6 the spread is
  // 0.1, which counts as grey.
  if (high - low < 0.2) return "\x1b[39m";
  Rgb c{channel(color->red()), channel(color->green()), channel(color->blue())};
  switch (mode) {
    case ColorMode::TrueColor:
      return "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" +
             std::to_string(c.b) + "m";
    case ColorMode::Palette256: {
      // Scales a channel to the six steps of the 256-colour cube, which starts at index 16. Pure
      // red gives 5, 0, 0 and so 16 + 36 * 5 = 196.
      auto cube = [](int v) { return static_cast<int>(std::lround(v / 255.0 * 5)); };
      int index = 16 + 36 * cube(c.r) + 6 * cube(c.g) + cube(c.b);
      return "\x1b[38;5;" + std::to_string(index) + "m";
    }
    case ColorMode::Basic: {
      // Entries 0 to 7 use codes 30 to 37 and the bright ones 90 to 97, so entry 9 becomes 91.
      int index = nearestStandard(c);
      return "\x1b[" + std::to_string(index < 8 ? 30 + index : 90 + index - 8) + "m";
    }
    case ColorMode::None:
      break;
  }
  return {};
}

// ---- KeyParser ----

bool KeyParser::step(std::vector<Key>& out) {
  // Takes one key or one ignored sequence off the front of pending_, which must not be empty.
  // False means that more bytes are needed and leaves them in place; true means that something was
  // consumed, even when no key came out.
  auto c = static_cast<unsigned char>(pending_[0]);
  if (c == 0x1B) {
    lastWasCR_ = false;
    // A lone escape byte may be the Escape key or the start of a sequence; the reader's timeout
    // decides through flush().
    if (pending_.size() == 1) return false;
    char next = pending_[1];
    if (next == '[' || next == 'O') {
      std::size_t i = 2;
      if (next == '[') {
        // Parameters run up to the first byte from 0x40 to 0x7E. The form with 'O' has none, so
        // its final byte is the third one.
        while (i < pending_.size()) {
          auto b = static_cast<unsigned char>(pending_[i]);
          if (b >= 0x40 && b <= 0x7E) break;
          ++i;
        }
      }
      if (i >= pending_.size()) {
        // An unfinished sequence is given up past this length, so that endless parameters cannot
        // grow the buffer without limit.
        if (pending_.size() > kMaxSequence) {
          pending_.clear();
          return true;
        }
        return false;
      }
      std::string params = pending_.substr(2, i - 2);
      char final = pending_[i];
      pending_.erase(0, i + 1);
      if (auto key = csiKey(params, final)) out.push_back(Key::of(*key));
      return true;
    }
    // The escape byte did not start a known sequence, so it is a key of its own and the byte after
    // it is parsed in the next step.
    out.push_back(Key::of(KeyCode::Escape));
    pending_.erase(0, 1);
    return true;
  }
  // A CR LF pair counts as one Enter. The flag is a member, so this also works when the two bytes
  // come in separate reads.
  if (c == '\n' && lastWasCR_) {
    lastWasCR_ = false;
    pending_.erase(0, 1);
    return true;
  }
  lastWasCR_ = c == '\r';
  if (c < 0x80) {
    pending_.erase(0, 1);
    if (c == '\r' || c == '\n') {
      out.push_back(Key::of(KeyCode::Enter));
    } else if (c == 0x7F || c == 0x08) {
      out.push_back(Key::of(KeyCode::Backspace));
    } else if (c == '\t') {
      out.push_back(Key::of(KeyCode::Tab));
    } else if (c >= 0x20) {
      out.push_back(Key::character(std::string(1, static_cast<char>(c))));
    }
    return true;
  }
  // The length of a UTF-8 character by its lead byte. Stray continuation bytes and leads that
  // valid UTF-8 does not use give 0 and are skipped one at a time.
  std::size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
  if (len == 0) {
    pending_.erase(0, 1);
    return true;
  }
  // Checks the bytes that are already here, so a broken character does not wait for more. In E2
  // 41, E2 is dropped and 'A' is read as a key in the next step.
  for (std::size_t k = 1; k < len && k < pending_.size(); ++k) {
    if ((static_cast<unsigned char>(pending_[k]) & 0xC0) != 0x80) {
      pending_.erase(0, 1);
      return true;
    }
  }
  if (pending_.size() < len) return false;
  out.push_back(Key::character(pending_.substr(0, len)));
  pending_.erase(0, len);
  return true;
}

std::vector<Key> KeyParser::feed(std::string_view bytes) {
  std::vector<Key> out;
  pending_.append(bytes);
  while (!pending_.empty() && step(out)) {
  }
  return out;
}

// Called when no more bytes followed in time. A lone escape byte becomes the Escape key; any other
// unfinished input is discarded.
std::vector<Key> KeyParser::flush() {
  std::vector<Key> out;
  if (pending_ == "\x1b") out.push_back(Key::of(KeyCode::Escape));
  pending_.clear();
  return out;
}

// ---- Terminal ----

Terminal::Terminal(int inputFd, int outputFd) : in_(inputFd), out_(outputFd) {}

Terminal::~Terminal() {
  leaveRawMode();
}

std::optional<std::string> Terminal::enterRawMode() {
  if (raw_) return std::nullopt;
  if (::isatty(in_) == 0) return std::string("standard input is not a terminal");
  if (::isatty(out_) == 0) return std::string("standard output is not a terminal");
  struct termios saved;
  if (::tcgetattr(in_, &saved) != 0) {
    return std::string("cannot read the terminal settings: ") + std::strerror(errno);
  }
  struct termios raw = saved;
  // ICRNL is off, so the Enter key arrives as CR, and with IXON off Ctrl-S and Ctrl-Q reach the
  // program instead of pausing the output.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | BRKINT | INPCK | ISTRIP);
  // ISIG is left as it was, so Ctrl-C and Ctrl-Z normally still arrive as signals, which onSignal
  // handles.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cflag |= CS8;
  // A read waits for at least one byte and has no timer of its own; the timeout for a lone escape
  // is in the reader's poll.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_saved = saved;
  g_raw = raw;
  g_restoreIn = in_;
  g_restoreOut = out_;
  // Set after the values that it vouches for, and taken back if the mode change below fails.
  g_savedValid = 1;
  if (::tcsetattr(in_, TCSAFLUSH, &raw) != 0) {
    g_savedValid = 0;
    return std::string("cannot put the terminal into raw mode: ") + std::strerror(errno);
  }
  raw_ = true;
  write(kEnterScreen);
  return std::nullopt;
}

void Terminal::leaveRawMode() {
  if (!raw_) return;
  raw_ = false;
  write(kLeaveScreen);
  // The saved settings are global, so they are applied only if they belong to this object's input
  // and no signal handler has restored them already.
  if (g_savedValid != 0 && g_restoreIn == in_) {
    ::tcsetattr(in_, TCSAFLUSH, &g_saved);
    g_savedValid = 0;
  }
}

std::optional<std::pair<std::size_t, std::size_t>> Terminal::size() const {
  struct winsize ws {};
  // A terminal that reports zero columns or rows counts as having no known size.
  if (::ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return std::make_pair(static_cast<std::size_t>(ws.ws_col), static_cast<std::size_t>(ws.ws_row));
}

std::string Terminal::frameBytes(const Canvas& canvas, ColorMode mode) {
  std::string out;
  for (std::size_t y = 0; y < canvas.height(); ++y) {
    out += y == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(y + 1) + ";1H";
    // The row is cleared before it is written: with automatic wrap off the
    // cursor stays on the last column once that is written, so clearing
    // to the end of the line afterwards would erase the row's last cell.
    out += "\x1b[K";
    if (mode == ColorMode::None) {
      out += canvas.line(y);
    } else {
      const std::string own = colorEscape(std::nullopt, mode);
      // The pen is the colour last sent. An escape goes out only when the wanted colour differs,
      // so a run of equal cells costs one. Each row starts and ends in the terminal's own colour,
      // which keeps the next row's first comparison right.
      std::string pen = own;
      for (std::size_t x = 0; x < canvas.width(); ++x) {
        std::string wanted = colorEscape(canvas.colorAt(x, y), mode);
        if (wanted != pen) out += wanted;
        pen = std::move(wanted);
        out += canvas.cellText(x, y);
      }
      if (pen != own) out += own;
    }
  }
  return out;
}

void Terminal::drawFrame(const Canvas& canvas, ColorMode mode) {
  write(frameBytes(canvas, mode));
}

void Terminal::write(std::string_view bytes) {
  writeAll(out_, bytes);
}

// ---- TerminalPresentation ----

struct TerminalPresentation::Shared {
  Shared(int in, int out) : terminal(in, out) {}

  Terminal terminal;
  ColorMode colors = ColorMode::None;
  KeyHandler keyHandler;
  FrameRenderer renderer;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::thread reader;
  DisplayPass::ObserverId observer = 0;
  bool running = false;
  struct sigaction previous[std::size(kHandledSignals)] = {};
};

namespace {

void handleKey(TerminalPresentation::KeyHandler& handler, const Key& key) {
  if (handler) {
    handler(key);
  } else if (key == Key::character("q")) {
    if (Application* app = Application::sharedApplication()) app->terminate();
  }
}

void terminateApplication() {
  if (Application* app = Application::sharedApplication()) {
    // Zero when the input ended without a signal; the exit code is then left alone. SIGTERM,
    // number 15, gives 143.
    if (int sig = g_endingSignal; sig != 0) app->setExitCode(128 + sig);
    app->terminate();
  } else {
    dispatch::RunLoop::main().stop();
  }
}

// The main screen and the windows take the terminal's size, so that every
// screen lays out as much as the terminal shows.
void followTerminalSize(const Terminal& terminal) {
  auto size = terminal.size();
  if (!size) return;
  Rect bounds{0, 0, std::max(kMinimumWidth, static_cast<double>(size->first) * kPointsPerColumn),
              std::max(kMinimumHeight, static_cast<double>(size->second) * kPointsPerRow)};
  Screen& screen = Screen::mainScreen();
  // Without a change of size the windows are not laid out again; a caller that needs a redraw
  // anyway has to ask for it.
  if (screen.bounds() == bounds) return;
  screen.setBounds(bounds);
  for (Window* window : Window::windows()) {
    window->setFrame(bounds);
    window->setNeedsLayout();
  }
  DisplayPass::setNeedsDisplay();
}

}  // namespace

TerminalPresentation::TerminalPresentation(int inputFd, int outputFd)
    : shared_(std::make_shared<Shared>(inputFd, outputFd)) {}

TerminalPresentation::~TerminalPresentation() {
  stop();
}

void TerminalPresentation::setKeyHandler(KeyHandler handler) {
  shared_->keyHandler = std::move(handler);
}

void TerminalPresentation::setFrameRenderer(FrameRenderer renderer) {
  shared_->renderer = std::move(renderer);
}

std::optional<std::string> TerminalPresentation::start(Application&) {
  Shared& s = *shared_;
  // A second start() while running changes nothing and reports success.
  if (s.running) return std::nullopt;
  if (auto error = s.terminal.enterRawMode()) return error;
  int fds[2];
  if (::pipe(fds) != 0) {
    s.terminal.leaveRawMode();
    return std::string("cannot make the wake-up pipe: ") + std::strerror(errno);
  }
  // Programs started by the app do not inherit the pipe. The write end is also made non-blocking,
  // so that a signal handler cannot hang on a full pipe.
  for (int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  s.wakeRead = fds[0];
  s.wakeWrite = fds[1];
  g_signalCount = 0;
  g_endingSignal = 0;
  s.colors = colorModeFromEnvironment();
  // Set before the handlers go in: onSignal treats a missing pipe as a reason to exit at once.
  g_wakeFd = s.wakeWrite;
  followTerminalSize(s.terminal);
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(kHandledSignals[i], &action, &s.previous[i]);
  }
  s.running = true;

  // The observer, the thread and the posted blocks hold weak references, so none of them keeps the
  // shared state alive after the presentation is gone.
  std::weak_ptr<Shared> weak = shared_;
  s.observer = DisplayPass::addObserver([weak] {
    if (auto self = weak.lock()) {
      TerminalPresentation::Shared& st = *self;
      if (!st.running) return;
      // Asked anew for each frame; 80 by 24 stands in for an unknown size.
      auto size = st.terminal.size().value_or(std::make_pair<std::size_t, std::size_t>(80, 24));
      Canvas canvas(size.first, size.second);
      if (Window* window = Window::keyWindow()) {
        if (st.renderer) {
          st.renderer(*window, canvas);
        } else {
          ViewRenderer::renderFitting(*window, canvas);
        }
      }
      st.terminal.drawFrame(canvas, st.colors);
    }
  });

  int in = s.terminal.inputFd();
  int wake = s.wakeRead;
  s.reader = std::thread([weak, in, wake] {
    KeyParser parser;
    char buf[256];
    auto post = [&weak](std::vector<Key> keys) {
      if (keys.empty()) return;
      // Key handlers run on the main run loop, not on this thread. The block gets its own copy of
      // the weak reference, because it may run after the reader has ended.
      dispatch::RunLoop::main().async([weak, keys = std::move(keys)] {
        auto self = weak.lock();
        if (!self) return;
        for (const Key& k : keys) handleKey(self->keyHandler, k);
      });
    };
    for (;;) {
      struct pollfd fds[2] = {{in, POLLIN, 0}, {wake, POLLIN, 0}};
      // With an unfinished sequence pending the wait is 50 ms, after which flush() settles it;
      // otherwise the thread sleeps until something arrives.
      int r = ::poll(fds, 2, parser.hasPending() ? 50 : -1);
      if (r < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (r == 0) {
        post(parser.flush());
        continue;
      }
      if ((fds[1].revents & POLLIN) != 0) {
        char c = 0;
        if (::read(wake, &c, 1) == 1) {
          if (c == 'q') return;
          if (c == 's') dispatch::RunLoop::main().async(terminateApplication);
          if (c == 'w') {
            dispatch::RunLoop::main().async([weak] {
              auto self = weak.lock();
              if (!self || !self->running) return;
              // This does nothing when the size is the same, so the next line asks for the redraw
              // that is needed after the process was suspended and goes on.
              followTerminalSize(self->terminal);
              DisplayPass::setNeedsDisplay();
            });
          }
        }
      }
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // End of input, as when the terminal closes, ends the app just as a signal would.
        if (n <= 0) {
          dispatch::RunLoop::main().async(terminateApplication);
          break;
        }
        post(parser.feed(std::string_view(buf, static_cast<std::size_t>(n))));
      }
    }
    // Input gone: wait for stop() so that the thread can be joined.
    for (;;) {
      char c = 0;
      ssize_t n = ::read(wake, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == 'q') return;
    }
  });
  DisplayPass::setNeedsDisplay();
  return std::nullopt;
}

void TerminalPresentation::stop() {
  Shared& s = *shared_;
  if (!s.running) return;
  // Cleared first, so that resize blocks still in the main loop's queue do nothing.
  s.running = false;
  DisplayPass::removeObserver(s.observer);
  char q = 'q';
  writeAll(s.wakeWrite, std::string_view(&q, 1));
  // The reader must be gone before the pipe is closed, since it may be waiting on the read end.
  if (s.reader.joinable()) s.reader.join();
  // From here until the earlier handlers are back, an ending signal takes the immediate exit in
  // onSignal, which still restores the terminal.
  g_wakeFd = -1;
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    ::sigaction(kHandledSignals[i], &s.previous[i], nullptr);
  }
  ::close(s.wakeRead);
  ::close(s.wakeWrite);
  s.wakeRead = s.wakeWrite = -1;
  // Left for last, when neither the observer nor the reader uses the terminal any more.
  s.terminal.leaveRawMode();
}

void TerminalPresentation::redraw() {
  DisplayPass::setNeedsDisplay();
}

}  // namespace ui::terminal
