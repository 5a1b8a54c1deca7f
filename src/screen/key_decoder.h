// Key decoding for the terminal back end: what a terminal sends (characters,
// escape sequences, key codes its description names) in, PC key values out.
// No terminal and no curses here; reads come through a function the caller gives.
#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

namespace ac::term {

// A key is kept as a PC key value: 1..255 a character, negative the scan code
// of an extended key.
namespace scan {
inline constexpr int kShiftTab = 15, kF1 = 59, kF11 = 133, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                     kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
                     kCtrlPgUp = 132, kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
}  // namespace scan

// Reports that are no key (mouse, focus, answers to queries) are dropped quietly.
inline constexpr int kIgnoredKey = 1 << 20;

// One read from the terminal.
struct RawInput {
  enum class Kind {
    kNone,     // nothing arrived within the wait, or the wait was interrupted
    kChar,     // a character, `value` its Unicode code
    kKeyCode,  // a key the terminal description knows, `value` its code
    kResize,   // the window changed size
  };
  Kind kind = Kind::kNone;
  int value = 0;
};

// Waits at most `timeoutMs` (0: not at all) for the next read.
using ReadRaw = std::function<RawInput(int timeoutMs)>;

// What one key from the terminal comes to, in order.
struct KeyEvent {
  enum class Kind {
    kKey,      // `value` a PC key value
    kRefused,  // something that is none of the PC's keys: the caller sounds it
    kKeyCode,  // a key code for the caller's table of the terminal description
    kResize,   // the window changed size
    kSignal,   // a control key reported as a modified key: `value` the signal
               // the terminal driver would have raised for its byte
  };
  Kind kind;
  int value = 0;
  bool operator==(const KeyEvent&) const = default;
};

// Reads one key: waits `timeoutMs` for its first read, takes an ESC with
// nothing after it at once as ESC alone (the reader has already waited the
// escape delay for it), and waits `escapeDelayMs` for each further byte of a
// sequence. Returns its events; none when nothing arrived.
std::vector<KeyEvent> decodeKey(const ReadRaw& read, int timeoutMs, int escapeDelayMs);

// Returns the key of an escape sequence as xterm, rxvt, tmux/screen or the
// Linux console sends it (ESC first): a PC key value, kIgnoredKey, or 0 when
// it is none of the PC's keys.
int sequenceKey(std::string_view seq);

// Returns the PC key of a typed character, 0 when it has none.
int charKey(int ch);

// Appends the PC keyboard bytes of a key: the character, or the 0 or 224
// prefix and the scan code of an extended key.
void appendKeyBytes(int key, std::deque<int>& bytes);

}  // namespace ac::term
