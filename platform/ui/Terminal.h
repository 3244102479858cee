#pragma once
// The terminal presentation of the app: raw mode, keys, full frames.
//
// Terminal puts the terminal into raw mode (no echo, no line editing; the
// interrupt and suspend keys still work) on the alternate screen with a
// hidden cursor and without automatic wrap, and puts everything back on
// leaveRawMode(), on destruction and on SIGINT, SIGTERM and SIGHUP. Input or
// output that is no terminal gives an error text, never a hang.
//
// TerminalPresentation runs the app in the terminal: a reader thread polls
// the input (and a wake-up pipe for signals and stop) and posts each key to
// the main run loop; after every display pass it draws the key window into a
// canvas of the terminal's size and writes the whole frame, each row at its
// own cursor position. The main screen and the windows follow the
// terminal's size (at start and on SIGWINCH): a column is 5 points, a row 28
// points, at least 320 by 480. Ctrl-Z (SIGTSTP) gives the terminal its own
// modes and screen back before the process stops; going on (SIGCONT) puts
// raw mode and the app's screen back and redraws. The first
// SIGINT/SIGTERM/SIGHUP asks the application to terminate on the main loop,
// with 128 + the signal's number as the exit code; a second one restores the
// terminal and exits at once with that code.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"

namespace ui {

class Window;

namespace terminal {

enum class KeyCode {
  Character,
  Up,
  Down,
  Left,
  Right,
  Enter,
  Escape,
  Backspace,
  Tab,
  Home,
  End,
  PageUp,
  PageDown,
  Delete,
};

struct Key {
  KeyCode code = KeyCode::Character;
  std::string text;  // the character (UTF-8), for Character keys

  static Key character(std::string text) { return {KeyCode::Character, std::move(text)}; }
  static Key of(KeyCode code) { return {code, {}}; }
  friend bool operator==(const Key&, const Key&) = default;
};

// Turns input bytes into keys: arrows and the other cursor keys in their
// CSI and SS3 forms, Enter (CR, LF, or CR LF once), Backspace (DEL or BS),
// Tab, Escape, and UTF-8 characters. Unknown escape sequences, other
// control bytes and bytes that are not UTF-8 are dropped; a sequence that
// grows past kMaxSequence bytes is dropped too.
class KeyParser {
 public:
  static constexpr std::size_t kMaxSequence = 16;

  std::vector<Key> feed(std::string_view bytes);
  // Ends what is pending: a lone ESC is the Escape key, an unfinished
  // sequence or character is dropped.
  std::vector<Key> flush();
  bool hasPending() const { return !pending_.empty(); }

 private:
  // Parses from the start of pending_; answers false when more bytes are
  // needed.
  bool step(std::vector<Key>& out);

  std::string pending_;
  bool lastWasCR_ = false;
};

// How many colours the terminal shows, as the environment says: none when
// NO_COLOR is set (to anything but nothing) or TERM is unset or "dumb";
// true colour when COLORTERM is "truecolor" or "24bit"; 256 colours when
// TERM names a 256-colour terminal ("xterm-256color"); else the 8 standard
// colours for the terminals that have them (TERM "xterm", "screen", "tmux",
// "rxvt", "linux" or containing "color"), none for the others.
enum class ColorMode { None, Basic, Palette256, TrueColor };
ColorMode colorModeFromEnvironment();

// The escape that makes the text after it take the colour (the terminal's
// own for nothing), in the mode. Greys, the theme's text colours, keep the
// terminal's own text colour, so that they read on a light background as on
// a dark one; clear is no colour.
std::string colorEscape(const std::optional<Color>& color, ColorMode mode);

class Terminal {
 public:
  explicit Terminal(int inputFd = 0, int outputFd = 1);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::optional<std::string> enterRawMode();
  void leaveRawMode();
  bool isRaw() const { return raw_; }
  // (columns, rows), or nothing when the terminal does not say.
  std::optional<std::pair<std::size_t, std::size_t>> size() const;
  void drawFrame(const Canvas& canvas, ColorMode mode = ColorMode::None);

  // The bytes of one frame: each row at its position ("\x1b[H" for the
  // first, "\x1b[<row>;1H" for the others) followed by clear-to-end-of-line;
  // with colours, each change of colour in a row is an escape, and a row
  // that ends in colour goes back to the terminal's own before its end.
  static std::string frameBytes(const Canvas& canvas, ColorMode mode = ColorMode::None);

  int inputFd() const { return in_; }

 private:
  void write(std::string_view bytes);

  int in_;
  int out_;
  bool raw_ = false;
};

class TerminalPresentation : public Presentation {
 public:
  using KeyHandler = std::function<void(const Key&)>;
  using FrameRenderer = std::function<void(Window&, Canvas&)>;

  explicit TerminalPresentation(int inputFd = 0, int outputFd = 1);
  ~TerminalPresentation() override;

  // Runs on the main loop for every key; without one, "q" terminates.
  void setKeyHandler(KeyHandler handler);
  // Draws the key window; without one, the generic ViewRenderer.
  void setFrameRenderer(FrameRenderer renderer);

  std::optional<std::string> start(Application& application) override;
  void stop() override;
  void redraw();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace terminal
}  // namespace ui
