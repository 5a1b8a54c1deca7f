// Key decoding without a terminal: scripted reads in, PC keys out.
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "util/utf8.h"

namespace ac::term {
namespace {

using Kind = KeyEvent::Kind;

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stand in KeyEvent's own
// namespace. Inside the unnamed one it would not be found, which is why that is closed and
// reopened around it.
void PrintTo(const KeyEvent& e, std::ostream* os) {
  // Indexed by KeyEvent::Kind, so the names must keep the order of the enumerators, and a new kind
  // needs a name here or the index runs past the end.
  static const char* const kNames[] = {"key", "refused", "key code", "resize", "signal"};
  *os << kNames[static_cast<int>(e.kind)];
  if (e.kind != Kind::kRefused && e.kind != Kind::kResize) *os << ' ' << e.value;
}

namespace {

// What the terminal sends, read by read. Text is typed as its characters; a
// pause is a read that finds nothing within its wait.
struct Read {
  // kText uses only `text` and kKeyCode only `code`; the other two need neither.
  enum What { kText, kPause, kKeyCode, kResize } what;
  std::string text;
  int code = 0;
};
// A hex escape in a literal swallows every hex digit after it, so ESC followed by a letter from a
// to f has to be written as two adjacent literals.
Read text(std::string t) { return {Read::kText, std::move(t)}; }
const Read kPause{Read::kPause, {}};
Read keyCode(int c) { return {Read::kKeyCode, {}, c}; }
const Read kResized{Read::kResize, {}};

// Plays a list of Read entries back as single terminal reads and records the wait each one was
// given. It never sleeps, so the waits change nothing but the record.
struct Script {
  std::vector<RawInput> reads;
  size_t next = 0;
  std::vector<int> waits;  // the wait asked for by each read

  explicit Script(const std::vector<Read>& script) {
    for (const Read& r : script) {
      switch (r.what) {
        case Read::kText:
          // One read for each code point, not each byte: é is two bytes of UTF-8 but a single
          // kChar of value 233, while "\x1b[A" becomes three reads.
          for (char32_t c : utf8Decode(r.text)) reads.push_back({RawInput::Kind::kChar, static_cast<int>(c)});
          break;
        // A default RawInput is kNone, which the decoder takes as nothing having arrived.
        case Read::kPause: reads.push_back({}); break;
        case Read::kKeyCode: reads.push_back({RawInput::Kind::kKeyCode, r.code}); break;
        // The value does not reach the events: the decoder makes a kResize event without one, so
        // the tests expect 0 there.
        case Read::kResize: reads.push_back({RawInput::Kind::kResize, 410}); break;
      }
    }
  }
  RawInput operator()(int timeoutMs) {
    // Recorded before the end of the script is checked, so a read that finds the script used up
    // counts too.
    waits.push_back(timeoutMs);
    // After its last read the script stays silent, so a sequence that ends there is treated as if
    // a pause followed.
    return next < reads.size() ? reads[next++] : RawInput{};
  }
  bool done() const { return next >= reads.size(); }
};

// Every event of the script, key after key.
std::vector<KeyEvent> decodeAll(const std::vector<Read>& reads) {
  Script script(reads);
  // std::function copies what it is given. The lambda holds a reference, so the position and the
  // waits stay in this one script, where done() looks.
  ReadRaw read = [&script](int ms) { return script(ms); };
  std::vector<KeyEvent> all;
  // Each call takes at least one read, so the loop ends. The events of a call are not one for one
  // with entries: the single text "\x11\x13" takes two calls, while two ESCs come out of one.
  while (!script.done()) {
    std::vector<KeyEvent> events = decodeKey(read, 100, 50);
    all.insert(all.end(), events.begin(), events.end());
  }
  return all;
}

KeyEvent k(int value) { return {Kind::kKey, value}; }
const KeyEvent kRefused{Kind::kRefused};

struct Case {
  const char* name;
  std::vector<Read> reads;
  std::vector<KeyEvent> events;
};

void expectCases(const std::vector<Case>& cases) {
  // EXPECT_EQ rather than ASSERT_EQ, so a failing case is named and the rest still run.
  for (const Case& c : cases) EXPECT_EQ(decodeAll(c.reads), c.events) << c.name;
}

TEST(KeyDecoder, Characters) {
  // Control bytes below 128 pass through charKey unchanged, except that 127 becomes 8. XON and
  // XOFF would pass as well, but decodeKey refuses them before charKey is asked.
  expectCases({
      {"a", {text("a")}, {k('a')}},
      {"Ctrl+A", {text("\x01")}, {k(1)}},
      {"ENTER", {text("\r")}, {k(13)}},
      {"Ctrl+J", {text("\n")}, {k(10)}},
      {"Backspace as DEL", {text("\x7f")}, {k(8)}},
      {"Backspace as BS", {text("\x08")}, {k(8)}},
      {"e acute, its code page 437 code", {text("é")}, {k(130)}},
      {"full block", {text("█")}, {k(219)}},
      // α is 224, the extended-key prefix; the euro sign has no code.
      {"alpha", {text("α")}, {kRefused}},
      {"euro", {text("€")}, {kRefused}},
      {"XON and XOFF", {text("\x11\x13")}, {kRefused, kRefused}},
  });
}

TEST(KeyDecoder, EscapeAloneTwiceAndWithAlt) {
  // Whatever follows ESC is read with no wait. After a second ESC the decoder loops, so both keys
  // come from one call. A function key after ESC is dropped with the refusal, but a resize is
  // still reported, after the refusal.
  expectCases({
      {"ESC alone", {text("\x1b"), kPause}, {k(27)}},
      {"ESC at the end of what came", {text("\x1b")}, {k(27)}},
      {"ESC twice", {text("\x1b\x1b"), kPause}, {k(27), k(27)}},
      {"ESC then a key after the pause", {text("\x1b"), kPause, text("a")}, {k(27), k('a')}},
      {"Alt+x", {text("\x1bx")}, {kRefused}},
      {"Alt with a function key", {text("\x1b"), keyCode(265)}, {kRefused}},
      {"a resize right after ESC", {text("\x1b"), kResized}, {kRefused, {Kind::kResize}}},
  });
}

// The modifier parameter is 1 plus a bit mask of Shift 1, Alt 2 and Ctrl 4. For "1;5D" that gives
// 5 - 1 = 4, Ctrl, so Left 75 turns into 115. For "24;3~" it gives Alt on F12: 133 + 1 + 6 = 140.
TEST(KeyDecoder, EscapeSequences) {
  // Shift has no effect on the cursor pad, so rxvt's Shift+Home is plain Home. Its '$' lies below
  // the usual range of final bytes and ends a sequence only because the decoder names it. A body
  // that starts with '<' or '?' yields no event at all, not even a refusal.
  expectCases({
      {"Up", {text("\x1b[A")}, {k(-72)}},
      {"Home", {text("\x1b[H")}, {k(-71)}},
      {"End", {text("\x1b[F")}, {k(-79)}},
      {"Up, SS3", {text("\x1bOA")}, {k(-72)}},
      {"F1, SS3", {text("\x1bOP")}, {k(-59)}},
      {"F5", {text("\x1b[15~")}, {k(-63)}},
      {"F11", {text("\x1b[23~")}, {k(-133)}},
      {"Home, VT220", {text("\x1b[1~")}, {k(-71)}},
      {"End, VT220", {text("\x1b[4~")}, {k(-79)}},
      {"Ins", {text("\x1b[2~")}, {k(-82)}},
      {"Del", {text("\x1b[3~")}, {k(-83)}},
      {"Ctrl+Left", {text("\x1b[1;5D")}, {k(-115)}},
      {"Ctrl+Right", {text("\x1b[1;5C")}, {k(-116)}},
      {"Ctrl+Home", {text("\x1b[1;5H")}, {k(-119)}},
      {"Ctrl+End", {text("\x1b[1;5F")}, {k(-117)}},
      {"Ctrl+PgUp", {text("\x1b[5;5~")}, {k(-132)}},
      {"Ctrl+PgDn", {text("\x1b[6;5~")}, {k(-118)}},
      {"Shift+F1", {text("\x1b[1;2P")}, {k(-84)}},
      {"Ctrl+F1, old xterm SS3", {text("\x1bO5P")}, {k(-94)}},
      {"Alt+F12", {text("\x1b[24;3~")}, {k(-140)}},
      {"Shift+TAB", {text("\x1b[Z")}, {k(-15)}},
      {"Linux console F1", {text("\x1b[[A")}, {k(-59)}},
      {"Linux console F5", {text("\x1b[[E")}, {k(-63)}},
      {"rxvt Home", {text("\x1b[7~")}, {k(-71)}},
      {"rxvt Ctrl+Left", {text("\x1bOd")}, {k(-115)}},
      {"rxvt Ctrl+Home", {text("\x1b[7^")}, {k(-119)}},
      {"rxvt Ctrl+PgUp", {text("\x1b[5^")}, {k(-132)}},
      {"rxvt Shift+Home", {text("\x1b[7$")}, {k(-71)}},
      {"keypad 0", {text("\x1bOp")}, {k('0')}},
      {"keypad Enter", {text("\x1bOM")}, {k(13)}},
      {"keypad minus", {text("\x1bOm")}, {k('-')}},
      {"two keys in a row", {text("\x1b[A\x1b[B")}, {k(-72), k(-80)}},
      {"an unknown final", {text("\x1b[1;5X")}, {kRefused}},
      {"an unknown number", {text("\x1b[99~")}, {kRefused}},
      // Mouse reports and answers to queries are no keys and sound nothing.
      {"mouse report", {text("\x1b[<0;10;5M")}, {}},
      {"device attributes", {text("\x1b[?1;2c"), text("z")}, {k('z')}},
  });
}

// A broken sequence gives one refusal and its bytes are lost, including the é that broke it. A key
// code or resize in the middle is kept, and comes before the refusal because it is queued while
// the sequence is still being read.
TEST(KeyDecoder, SequencesCutShort) {
  expectCases({
      {"nothing after CSI", {text("\x1b["), kPause, text("a")}, {kRefused, k('a')}},
      {"half a sequence", {text("\x1b[1;5"), kPause}, {kRefused}},
      {"a character outside ASCII in it", {text("\x1b[1é")}, {kRefused}},
      {"a key code in its middle", {text("\x1b[1"), keyCode(265)}, {{Kind::kKeyCode, 265}, kRefused}},
      {"a resize in its middle", {text("\x1b["), kResized}, {{Kind::kResize}, kRefused}},
  });
}

// xterm's modifyOtherKeys (CSI 27;m;c ~) and the CSI c;m u form of tmux and
// others: the program's keys decode as before, the rest are refused.
TEST(KeyDecoder, ModifiedKeys) {
  // The character is the third parameter after 27 and the first in the u form; both end in
  // modifiedCharKey. Modifier 133 means 132 = 128 + 4, and as 128 is ignored, Ctrl+ENTER remains.
  // Modifier 9 means 8, which is refused. Ctrl+J is 106 & 0x1F = 10, while Ctrl+1 is outside the
  // letter range and has no key.
  expectCases({
      {"Ctrl+ENTER", {text("\x1b[27;5;13~")}, {k(10)}},
      {"Ctrl+ENTER, CSI u", {text("\x1b[13;5u")}, {k(10)}},
      {"Ctrl+Shift+ENTER", {text("\x1b[27;6;13~")}, {k(10)}},
      {"Shift+ENTER", {text("\x1b[27;2;13~")}, {k(13)}},
      {"ENTER, CSI u", {text("\x1b[13u")}, {k(13)}},
      {"Ctrl+J", {text("\x1b[27;5;106~")}, {k(10)}},
      {"Ctrl+J, CSI u", {text("\x1b[106;5u")}, {k(10)}},
      {"Ctrl+A", {text("\x1b[97;5u")}, {k(1)}},
      {"Shift+TAB", {text("\x1b[27;2;9~")}, {k(-15)}},
      {"Shift+TAB, CSI u", {text("\x1b[9;2u")}, {k(-15)}},
      {"Ctrl+TAB", {text("\x1b[27;5;9~")}, {k(9)}},
      {"ESC", {text("\x1b[27;1;27~")}, {k(27)}},
      {"ESC, CSI u", {text("\x1b[27u")}, {k(27)}},
      {"Ctrl+Backspace", {text("\x1b[27;5;127~")}, {k(8)}},
      {"Shift+A", {text("\x1b[27;2;65~")}, {k('A')}},
      {"Shift+a, CSI u", {text("\x1b[97;2u")}, {k('A')}},
      {"comma", {text("\x1b[27;1;44~")}, {k(',')}},
      {"e acute", {text("\x1b[233u")}, {k(130)}},
      {"Num Lock does not count", {text("\x1b[13;133u")}, {k(10)}},
      {"Caps Lock does not count", {text("\x1b[97;65u")}, {k('a')}},
      {"Alt+ENTER", {text("\x1b[27;3;13~")}, {kRefused}},
      {"Alt+a", {text("\x1b[27;3;97~")}, {kRefused}},
      {"Super+a", {text("\x1b[97;9u")}, {kRefused}},
      {"Ctrl+1", {text("\x1b[27;5;49~")}, {kRefused}},
      {"Ctrl+space", {text("\x1b[32;5u")}, {kRefused}},
      {"a key of no character", {text("\x1b[57399u")}, {kRefused}},
  });
}

// Where the terminal driver would have raised a signal for the plain byte.
TEST(KeyDecoder, ControlKeysReportedAsModifiedKeysRaiseTheirSignal) {
  // Masking with 0x1F gives 99 -> 3, 92 -> 28 and 122 -> 26, which become signals. The check is
  // made only for keys that came as sequences; a plain byte 3 would come out as key 3.
  expectCases({
      {"Ctrl+C", {text("\x1b[99;5u")}, {{Kind::kSignal, SIGINT}}},
      {"Ctrl+C, modifyOtherKeys", {text("\x1b[27;5;99~")}, {{Kind::kSignal, SIGINT}}},
      {"Ctrl+\\", {text("\x1b[92;5u")}, {{Kind::kSignal, SIGQUIT}}},
      {"Ctrl+Z", {text("\x1b[122;5u")}, {{Kind::kSignal, SIGTSTP}}},
  });
}

TEST(KeyDecoder, KeyCodesAndResizesGoToTheCaller) {
  // The decoder hands a key code on untranslated, since the table that gives it a meaning belongs
  // to the caller.
  expectCases({
      {"key code", {keyCode(265)}, {{Kind::kKeyCode, 265}}},
      {"resize", {kResized}, {{Kind::kResize}}},
  });
}

// The first read waits as long as the caller says; the byte after ESC is not
// waited for (the reader has waited the escape delay); the rest of a sequence
// gets the escape delay byte by byte.
TEST(KeyDecoder, WaitsAsItIsTold) {
  // Ctrl+Left is six characters: ESC waits 100, '[' waits 0, and each of 1 ; 5 D waits 50. ESC
  // twice ends in a second read of 0, the one that finds nothing after the second ESC.
  struct WaitCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<int> waits;
  };
  for (const WaitCase& c : std::vector<WaitCase>{
           {"a character", {text("a")}, {100}},
           {"nothing", {}, {100}},
           {"ESC alone", {text("\x1b")}, {100, 0}},
           {"Up", {text("\x1b[A")}, {100, 0, 50}},
           {"Ctrl+Left", {text("\x1b[1;5D")}, {100, 0, 50, 50, 50, 50}},
           {"ESC twice", {text("\x1b\x1b")}, {100, 0, 0}},
       }) {
    Script script(c.reads);
    // A single call, unlike decodeAll, so the record holds the waits of one key. 100 and 50 differ
    // so that a mix-up of the two would show.
    decodeKey([&script](int ms) { return script(ms); }, 100, 50);
    EXPECT_EQ(script.waits, c.waits) << c.name;
  }
}

TEST(KeyDecoder, EmptyWhenNothingArrives) {
  // A first read that finds nothing is no refusal, so a caller that polls does not sound a tone
  // each time.
  EXPECT_TRUE(decodeKey([](int) { return RawInput{}; }, 0, 50).empty());
}

// For key codes of the terminal description that name a sequence.
TEST(KeyDecoder, SequenceKeyOfWholeSequences) {
  // Called directly, sequenceKey returns kIgnoredKey itself, where decodeKey turns it into no
  // event. The last three inputs are under three bytes long, so the length check answers 0 before
  // any byte is looked at.
  EXPECT_EQ(sequenceKey("\x1b[Z"), -15);
  EXPECT_EQ(sequenceKey("\x1b[1;5D"), -115);
  EXPECT_EQ(sequenceKey("\x1b[<0;1;1M"), kIgnoredKey);
  EXPECT_EQ(sequenceKey(""), 0);
  EXPECT_EQ(sequenceKey("\x1bx"), 0);
  EXPECT_EQ(sequenceKey("[A"), 0);
}

// The function keys and Shift+TAB come with a 0 first, the cursor pad with 224.
TEST(KeyDecoder, KeyBytesInThePcForm) {
  // The cases sit at the edges of the ranges that take a 0: 59 to 68, 84 to 113 and 133 to 140,
  // with 15 on its own. 132, just below F11, still gets 224. Key 0 must add nothing, as a lone 0
  // byte would read as a prefix.
  struct BytesCase {
    int key;
    std::deque<int> bytes;
  };
  for (const BytesCase& c : std::vector<BytesCase>{
           {'a', {97}},
           {255, {255}},
           {-59, {0, 59}},      // F1
           {-68, {0, 68}},      // F10
           {-84, {0, 84}},      // Shift+F1
           {-113, {0, 113}},    // Alt+F10
           {-133, {0, 133}},    // F11
           {-140, {0, 140}},    // Alt+F12
           {-15, {0, 15}},      // Shift+TAB
           {-72, {224, 72}},    // Up
           {-83, {224, 83}},    // Del
           {-115, {224, 115}},  // Ctrl+Left
           {-132, {224, 132}},  // Ctrl+PgUp
           {-147, {224, 147}},  // Ctrl+Del
           {0, {}},
       }) {
    std::deque<int> bytes;
    appendKeyBytes(c.key, bytes);
    EXPECT_EQ(bytes, c.bytes) << c.key;
  }
}

}  // namespace
}  // namespace ac::term
