// The text canvas, the generic view renderer and the terminal's key parser
// and frames.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/dispatch/TestHarness.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Terminal.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

using terminal::Key;
using terminal::KeyCode;
using terminal::KeyParser;
using ::testing::ElementsAre;

// Tells whether a string still holds a byte a terminal could act on. The loop variable is unsigned
// because plain char may be signed: 0xC3, the first byte of é, would then be -61, fall below 0x20
// and be reported as a control.
bool hasRawControl(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  // C1 controls as UTF-8 (U+0080..U+009F) begin with C2 80..C2 9F.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    // The bound i + 1 < size() keeps s[i + 1] in range, and unlike size() - 1 it does not wrap
    // round for an empty string. A pair such as C2 A9 lies past the range and is accepted.
    if (static_cast<unsigned char>(s[i]) == 0xC2 && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

// The control byte alone is replaced by visible text; what follows it, such as [2J, stays as
// ordinary characters. U+202E reverses the direction of text, so it is escaped although it is no
// control byte, while a well-formed é goes through unchanged.
TEST(CanvasTest, ControlCharactersAreEscapedNeverEmitted) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"\x1b[2Jgone", "\\x1b[2Jgone"},   {"bell\a", "bell\\x07"},        {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b", "csi\\x9b"},       {"nl\r\n", "nl\\x0d\\x0a"},     {"bad\xff", "bad\\xff"},
      {"rtl\xe2\x80\xae", "rtl\\u202e"}, {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) {
    Canvas canvas(40, 1);
    canvas.drawText(0, 0, c.text);
    // toString() leaves out the blanks at the end of a row, so the 40 columns need no padding in
    // the expected text.
    EXPECT_EQ(canvas.toString(), c.shown) << c.shown;
    EXPECT_FALSE(hasRawControl(canvas.line(0))) << c.shown;
    EXPECT_EQ(Canvas::displayText(c.text), c.shown);
  }
}

TEST(CanvasTest, LinesAreBoundedToTheCanvasAndClipped) {
  Canvas canvas(8, 2);
  // Starting two columns left of the canvas drops "01"; the result counts the cells really drawn,
  // not the characters passed in.
  EXPECT_EQ(canvas.drawText(-2, 0, "0123456789"), 8u);
  EXPECT_EQ(canvas.line(0), "23456789");
  EXPECT_EQ(canvas.drawText(0, 5, "off the canvas"), 0u);
  EXPECT_EQ(canvas.drawText(6, 1, "\x1b"), 0u);  // its escape needs 4 cells, 2 are left
  // The last argument caps the width in cells, so "def" is dropped though the row has room for it.
  EXPECT_EQ(canvas.drawText(1, 1, "abcdef", 3), 3u);
  EXPECT_EQ(canvas.line(1), " abc    ");
  // The clip covers columns 2 and 3. Of "xyzw", drawn from column 0, just z and w land there, and
  // they replace b and c while the a in column 1 stays.
  canvas.pushClip({2, 0, 2, 2});
  canvas.drawText(0, 1, "xyzw");
  canvas.popClip();
  EXPECT_EQ(canvas.line(1), " azw    ");

  // Wide characters take two cells and are never cut in half.
  Canvas wide(5, 1);
  // Three wide characters would need six cells. Two fill four, and the fifth cell stays blank
  // rather than taking half a character.
  EXPECT_EQ(wide.drawText(0, 0, "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad"), 4u);
  EXPECT_EQ(wide.line(0), "\xe4\xb8\xad\xe4\xb8\xad ");
  // Column 1 is the right half of the first wide character. Overwriting it blanks the left half
  // too, so column 0 becomes a space.
  wide.drawText(1, 0, "x");
  EXPECT_EQ(wide.line(0), " x\xe4\xb8\xad ");
}

// Both introducers, ESC [ and ESC O, give arrows, and the modifier in 1;5C is ignored. CR LF
// counts as one Enter, so "\r\n\r" gives two. An unknown sequence, a stray control byte and an
// invalid UTF-8 byte produce no key and do not disturb the x between them.
TEST(KeyParserTest, TurnsBytesIntoKeys) {
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {Key::of(KeyCode::Up), Key::of(KeyCode::Down), Key::of(KeyCode::Right),
        Key::of(KeyCode::Left)}},
      {"\x1bOA", {Key::of(KeyCode::Up)}},
      {"\x1b[5~\x1b[1;5C", {Key::of(KeyCode::PageUp), Key::of(KeyCode::Right)}},
      {"q\r\n\r", {Key::character("q"), Key::of(KeyCode::Enter), Key::of(KeyCode::Enter)}},
      {"\x7f\x08\t",
       {Key::of(KeyCode::Backspace), Key::of(KeyCode::Backspace), Key::of(KeyCode::Tab)}},
      {"\x1b\x1b[A", {Key::of(KeyCode::Escape), Key::of(KeyCode::Up)}},
      {"\x1b[99Zx\x01\xff", {Key::character("x")}},
      {"\xc3\xa9", {Key::character("\xc3\xa9")}},
  };
  for (const auto& c : cases) {
    KeyParser parser;
    EXPECT_EQ(parser.feed(c.bytes), c.keys);
    // Complete input must leave nothing buffered, or it would be joined to the next read.
    EXPECT_FALSE(parser.hasPending());
  }
}

TEST(KeyParserTest, WaitsForTheRestOfASequenceAndFlushesALoneEscape) {
  KeyParser parser;
  // A single ESC may be the key itself or the start of a sequence, so it is held back until more
  // bytes decide it or flush() declares it a key.
  EXPECT_TRUE(parser.feed("\x1b").empty());
  EXPECT_TRUE(parser.hasPending());
  EXPECT_EQ(parser.feed("[A"), std::vector<Key>{Key::of(KeyCode::Up)});
  // Half of a two-byte character is held in the same way; the key appears when its second byte
  // arrives.
  EXPECT_TRUE(parser.feed("\xc3").empty());
  EXPECT_EQ(parser.feed("\xa9"), std::vector<Key>{Key::character("\xc3\xa9")});
  EXPECT_TRUE(parser.feed("\x1b").empty());
  EXPECT_EQ(parser.flush(), std::vector<Key>{Key::of(KeyCode::Escape)});
  // A runaway sequence is dropped instead of growing.
  EXPECT_TRUE(parser.feed("\x1b[" + std::string(40, '1')).empty());
  EXPECT_FALSE(parser.hasPending());
}

TEST(TerminalTest, NoTerminalGivesAnErrorInsteadOfRawMode) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    // A pipe has no terminal settings to change, so entering raw mode must report this and leave
    // the object out of raw mode.
    terminal::Terminal t(fds[0], fds[1]);
    auto error = t.enterRawMode();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "standard input is not a terminal");
    EXPECT_FALSE(t.isRaw());
  }
  ::close(fds[0]);
  ::close(fds[1]);

  Canvas canvas(4, 2);
  // After the a three cells are left, but the escape for ESC needs four, so drawing stops there.
  // The frame homes the cursor, then erases and writes each row at full width, moving to row 2
  // with an explicit position.
  canvas.drawText(0, 0, "a\x1b]0;x\a");
  EXPECT_EQ(terminal::Terminal::frameBytes(canvas), "\x1b[H\x1b[Ka   \x1b[2;1H\x1b[K    ");
}

// A pseudo-terminal stands in for the user's terminal.
class PseudoTerminal {
 public:
  // O_NOCTTY keeps the pair from becoming the test process's controlling terminal. Any failing
  // step leaves slave_ at -1, so ok() is false and the tests skip.
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name != nullptr) slave_ = ::open(name, O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // What the program wrote so far.
  std::string drain() {
    std::string out;
    char buf[4096];
    // Waits up to 50 ms for more output, so the loop ends once the program has been quiet that
    // long. Reading only after poll() reports something keeps read() from blocking on an idle
    // terminal.
    while (::poll(std::array<pollfd, 1>{{{master_, POLLIN, 0}}}.data(), 1, 50) > 0) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Echo stands in for the whole terminal state here: raw mode switches it off, and leaving raw mode
// must bring it back.
bool echoes(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return (t.c_lflag & ECHO) != 0;
}

TEST(TerminalTest, RawModeIsEnteredAndLeftAgain) {
  PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  // Echo has to be on beforehand, or the check at the end would prove nothing.
  ASSERT_TRUE(echoes(pty.slave()));
  {
    // The inner scope matters: no call leaves raw mode, so it is the destructor that must restore
    // the terminal. The sequences ending in 1049h and 1049l switch to the alternate screen and
    // back.
    terminal::Terminal t(pty.slave(), pty.slave());
    EXPECT_EQ(t.enterRawMode(), std::nullopt);
    EXPECT_FALSE(echoes(pty.slave()));
    EXPECT_NE(pty.drain().find("\x1b[?1049h"), std::string::npos);
  }
  EXPECT_TRUE(echoes(pty.slave()));
  EXPECT_NE(pty.drain().find("\x1b[?1049l"), std::string::npos);
}

// Overrides nothing; launching just needs some delegate object.
struct Quitter : ApplicationDelegate {};

TEST(TerminalTest, PresentationPostsKeysDrawsFramesAndTurnsSignalsIntoTermination) {
  PseudoTerminal pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  dispatch::TestHarness harness;
  resetForTesting();
  Application::launchForTesting([] { return std::make_shared<Quitter>(); });
  Window window(Rect{0, 0, 100, 50});
  auto vc = std::make_shared<ViewController>();
  auto label = std::make_shared<Label>(Rect{0, 0, 100, 10});
  label->setText("hello");
  vc->setView(std::make_shared<View>(Rect{0, 0, 100, 50}));
  vc->view()->addSubview(label);
  window.setRootViewController(vc);
  window.makeKeyAndVisible();

  std::vector<Key> keys;
  terminal::TerminalPresentation presentation(pty.slave(), pty.slave());
  presentation.setKeyHandler([&](const Key& k) { keys.push_back(k); });
  ASSERT_EQ(presentation.start(*Application::sharedApplication()), std::nullopt);
  // The first frame is drawn by queued work, so the output is there to read only after the harness
  // has run it.
  harness.runUntilIdle();
  EXPECT_NE(pty.drain().find("hello"), std::string::npos);

  // Bytes written to the master side reach the program as typed input: one for x and three for the
  // arrow.
  ASSERT_EQ(::write(pty.master(), "x\x1b[A", 4), 4);
  // Keys and signals come from outside the harness, so running its queue once may find nothing
  // yet. This alternates a real 10 ms sleep with a run, for at most 200 rounds or about two
  // seconds, and stops as soon as the condition holds.
  auto waitFor = [&](auto done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      harness.runUntilIdle();
    }
  };
  waitFor([&] { return keys.size() >= 2; });
  EXPECT_THAT(keys, ElementsAre(Key::character("x"), Key::of(KeyCode::Up)));

  // The signal goes to the test process itself. Its default action would end the process, so this
  // must happen while the presentation is started and turns it into termination.
  std::raise(SIGTERM);
  waitFor([] { return Application::sharedApplication()->isTerminating(); });
  EXPECT_TRUE(Application::sharedApplication()->isTerminating());
  // Stopping must restore the terminal by itself; echo is checked while the presentation object
  // still exists.
  presentation.stop();
  EXPECT_TRUE(echoes(pty.slave()));
  resetForTesting();
}

TEST(RendererTest, DrawsVisibleLabelsAtTheirFrames) {
  dispatch::TestHarness harness;
  resetForTesting();
  Window window(Rect{0, 0, 100, 50});
  auto root = std::make_shared<View>();
  auto title = std::make_shared<Label>(Rect{10, 0, 50, 10});
  title->setText("Dashboard");
  auto value = std::make_shared<Label>(Rect{0, 20, 100, 10});
  value->setText("-3.0");
  value->setTextAlignment(TextAlignment::Right);
  auto hidden = std::make_shared<Label>(Rect{0, 40, 100, 10});
  hidden->setText("secret");
  hidden->setHidden(true);
  auto hostile = std::make_shared<Label>(Rect{0, 30, 100, 10});
  hostile->setText("\x1b[31mred");
  for (const auto& l : {title, value, hidden, hostile}) root->addSubview(l);
  auto vc = std::make_shared<ViewController>();
  vc->setView(root);
  window.setRootViewController(vc);
  window.makeKeyAndVisible();
  harness.runUntilIdle();

  // The title at x = 10 starts in column 2, and "-3.0" is right-aligned over 20 columns and so
  // starts in column 16. The hidden label leaves row 4 empty, which is why the expected text ends
  // with a newline.
  Canvas canvas(20, 5);  // 5 points a column, 10 a row
  ViewRenderer::renderFitting(window, canvas);
  EXPECT_EQ(canvas.toString(),
            "  Dashboard\n"
            "\n"
            "                -3.0\n"
            "\\x1b[31mred\n");
  resetForTesting();
}

}  // namespace
// A set NO_COLOR beats both other variables, and a terminal without colour beats COLORTERM;
// otherwise COLORTERM can raise the mode that TERM alone would give.
TEST(TerminalTest, TheEnvironmentChoosesTheColours) {
  struct Case {
    const char* noColor;
    const char* term;
    const char* colorTerm;
    terminal::ColorMode mode;
  } cases[] = {
      {nullptr, "xterm-256color", nullptr, terminal::ColorMode::Palette256},
      {nullptr, "xterm-256color", "truecolor", terminal::ColorMode::TrueColor},
      {nullptr, "screen", "24bit", terminal::ColorMode::TrueColor},
      {nullptr, "xterm", nullptr, terminal::ColorMode::Basic},
      {nullptr, "linux", nullptr, terminal::ColorMode::Basic},
      {nullptr, "vt100", nullptr, terminal::ColorMode::None},
      {nullptr, "dumb", "truecolor", terminal::ColorMode::None},
      {nullptr, nullptr, nullptr, terminal::ColorMode::None},
      {"1", "xterm-256color", "truecolor", terminal::ColorMode::None},
      {"", "xterm-256color", nullptr, terminal::ColorMode::Palette256},  // empty: not set
  };
  // A null value removes the variable instead of setting it empty, since the last case depends on
  // telling the two apart.
  auto put = [](const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  for (const auto& c : cases) {
    put("NO_COLOR", c.noColor);
    put("TERM", c.term);
    put("COLORTERM", c.colorTerm);
    EXPECT_EQ(terminal::colorModeFromEnvironment(), c.mode) << (c.term ? c.term : "(no TERM)");
  }
  ::unsetenv("NO_COLOR");
  ::unsetenv("COLORTERM");
  ::unsetenv("TERM");
  // Greys and clear keep the terminal's own colour in every mode.
  for (auto mode : {terminal::ColorMode::Basic, terminal::ColorMode::TrueColor}) {
    EXPECT_EQ(terminal::colorEscape(Color::named("Header"), mode), "\x1b[39m");
    EXPECT_EQ(terminal::colorEscape(Color::clear(), mode), "\x1b[39m");
  }
  EXPECT_EQ(terminal::colorEscape(Color::systemOrange(), terminal::ColorMode::None), "");
}

}  // namespace ui
