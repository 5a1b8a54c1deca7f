#include "screen/key_decoder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/cp437.h"

namespace ac::term {

namespace {

constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;

// F1..F12 with modifiers, as the PC numbers them.
int functionKey(int n, int mods) {
  if (n >= 11) {
    int base = scan::kF11 + (n - 11);
    if (mods & kModAlt) return -(base + 6);
    if (mods & kModCtrl) return -(base + 4);
    if (mods & kModShift) return -(base + 2);
    return -base;
  }
  int base = mods & kModAlt     ? scan::kAltF1
             : mods & kModCtrl  ? scan::kCtrlF1
             : mods & kModShift ? scan::kShiftF1
                                : scan::kF1;
  return -(base + n - 1);
}

// Cursor-pad keys; the Ctrl forms where the PC has them.
int cursorKey(int plain, int mods) {
  if (!(mods & kModCtrl)) return -plain;
  switch (plain) {
    case scan::kLeft: return -scan::kCtrlLeft;
    case scan::kRight: return -scan::kCtrlRight;
    case scan::kHome: return -scan::kCtrlHome;
    case scan::kEnd: return -scan::kCtrlEnd;
    case scan::kPgUp: return -scan::kCtrlPgUp;
    case scan::kPgDn: return -scan::kCtrlPgDn;
    case scan::kUp: return -scan::kCtrlUp;
    case scan::kDown: return -scan::kCtrlDown;
    case scan::kIns: return -scan::kCtrlIns;
    case scan::kDel: return -scan::kCtrlDel;
    default: return -plain;
  }
}

// VT220-style "CSI n ~" numbers.
int tildeKey(int n, int mods) {
  switch (n) {
    case 1:
    case 7: return cursorKey(scan::kHome, mods);
    case 2: return cursorKey(scan::kIns, mods);
    case 3: return cursorKey(scan::kDel, mods);
    case 4:
    case 8: return cursorKey(scan::kEnd, mods);
    case 5: return cursorKey(scan::kPgUp, mods);
    case 6: return cursorKey(scan::kPgDn, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return functionKey(n - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return functionKey(n - 11, mods);
    case 23:
    case 24: return functionKey(n - 12, mods);
    default: return 0;
  }
}

int letterKey(int final, int mods) {
  switch (final) {
    case 'A': return cursorKey(scan::kUp, mods);
    case 'B': return cursorKey(scan::kDown, mods);
    case 'C': return cursorKey(scan::kRight, mods);
    case 'D': return cursorKey(scan::kLeft, mods);
    case 'H': return cursorKey(scan::kHome, mods);
    case 'F': return cursorKey(scan::kEnd, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return functionKey(final - 'P' + 1, mods);
    default: return 0;
  }
}

// The numeric keypad in application mode: SS3 p..y are the digits.
int keypadChar(int c) {
  if (c >= 'p' && c <= 'y') return '0' + (c - 'p');
  switch (c) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
  }
}

}  // namespace

int charKey(int ch) {
  if (ch == 127 || ch == 8) return 8;  // Backspace, whether the terminal sends DEL or BS
  if (ch <= 0) return 0;               // NUL would read as an extended-key prefix
  if (ch < 128) return ch;
  int code = unicodeToCp437(static_cast<char32_t>(ch));
  return code <= 0 || code == 224 ? 0 : code;  // 224 is the extended-key prefix
}

namespace {

// A character reported with modifiers (CSI c;m u, CSI 27;m;c ~). Alt, Meta,
// Super and Hyper make no key of the PC set; Caps and Num Lock do not count.
int modifiedCharKey(int ch, int mods) {
  constexpr int kModOther = kModAlt | 8 | 16 | 32;
  if (mods & kModOther) return 0;
  if (ch == 13) return mods & kModCtrl ? 10 : 13;
  if (ch == 9) return mods & kModShift ? -scan::kShiftTab : 9;
  if (ch == 27 || ch == 127 || ch == 8) return charKey(ch);
  if (mods & kModCtrl) return (ch >= 'a' && ch <= 'z') || (ch >= '@' && ch <= '_') ? ch & 0x1F : 0;
  // Some terminals report the unshifted letter.
  if ((mods & kModShift) && ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
  return charKey(ch);
}

int csiKey(std::string_view body, char final) {
  if (!body.empty() && std::strchr("<=>?", body[0])) return kIgnoredKey;
  std::vector<int> p;
  size_t start = 0;
  for (;;) {
    size_t semi = body.find(';', start);
    std::string part(
        body.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
    p.push_back(part.empty() ? -1 : std::atoi(part.c_str()));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  auto arg = [&](size_t i, int def) { return i < p.size() && p[i] >= 0 ? p[i] : def; };
  int mods = std::max(arg(1, 1) - 1, 0);
  switch (final) {
    case '~':
      if (arg(0, 0) == 27) return modifiedCharKey(arg(2, 0), mods);  // xterm modifyOtherKeys
      return tildeKey(arg(0, 0), mods);
    case '^': return tildeKey(arg(0, 0), mods | kModCtrl);   // rxvt Ctrl
    case '$': return tildeKey(arg(0, 0), mods | kModShift);  // rxvt Shift
    case '@': return tildeKey(arg(0, 0), mods | kModCtrl | kModShift);
    case 'u': return modifiedCharKey(arg(0, 0), mods);
    case 'Z': return -scan::kShiftTab;
    default: return letterKey(final, mods);
  }
}

int ss3Key(std::string_view rest) {
  int mods = 0;
  if (rest.size() == 2 && rest[0] >= '2' && rest[0] <= '9') {  // old xterm: SS3 m final
    mods = rest[0] - '1';
    rest.remove_prefix(1);
  }
  if (rest.size() != 1) return 0;
  char c = rest[0];
  if (int key = letterKey(c, mods)) return key;
  switch (c) {
    case 'M': return 13;              // keypad Enter
    case 'a': return -scan::kCtrlUp;  // rxvt Ctrl+arrows
    case 'b': return -scan::kCtrlDown;
    case 'c': return -scan::kCtrlRight;
    case 'd': return -scan::kCtrlLeft;
    default: return keypadChar(c);
  }
}

}  // namespace

int sequenceKey(std::string_view seq) {
  if (seq.size() < 3 || seq[0] != '\x1b') return 0;
  if (seq[1] == 'O') return ss3Key(seq.substr(2));
  if (seq[1] != '[') return 0;
  if (seq[2] == '[')  // Linux console F1..F5
    return seq.size() == 4 && seq[3] >= 'A' && seq[3] <= 'E' ? functionKey(seq[3] - 'A' + 1, 0) : 0;
  return csiKey(seq.substr(2, seq.size() - 3), seq.back());
}

namespace {

// Extended keys that the PC reads with a 0 prefix; the cursor pad's get 224.
bool zeroPrefix(int scanCode) {
  return scanCode == scan::kShiftTab || (scanCode >= 59 && scanCode <= 68) ||
         (scanCode >= 84 && scanCode <= 113) || (scanCode >= 133 && scanCode <= 140);
}

// The signal the terminal driver would raise for a control key that a
// terminal reported as a modified key instead of its byte.
int controlKeySignal(int key) {
  switch (key) {
    case 3: return SIGINT;
    case 28: return SIGQUIT;
    case 26: return SIGTSTP;
    default: return 0;
  }
}

constexpr int kCtrlQ = 0x11, kCtrlS = 0x13;

// Collects the events of one key as the reads come in.
struct Decoder {
  const ReadRaw& read;
  int escapeDelayMs;
  std::vector<KeyEvent> events;

  void key(int value) { events.push_back({KeyEvent::Kind::kKey, value}); }
  void refuse() { events.push_back({KeyEvent::Kind::kRefused}); }
  void keyCode(const RawInput& in) {
    if (in.kind == RawInput::Kind::kResize) {
      events.push_back({KeyEvent::Kind::kResize});
    } else {
      events.push_back({KeyEvent::Kind::kKeyCode, in.value});
    }
  }
  static bool isKeyCode(const RawInput& in) {
    return in.kind == RawInput::Kind::kKeyCode || in.kind == RawInput::Kind::kResize;
  }

  void character(int ch) {
    int k = charKey(ch);
    if (k == 0) {
      refuse();
    } else {
      key(k);
    }
  }

  // The rest of a sequence after ESC [ or ESC O, read as it arrives; empty
  // when something else came in its middle.
  std::string readSequence(char introducer) {
    std::string seq = {'\x1b', introducer};
    for (int i = 0; i < 32; ++i) {
      RawInput in = read(escapeDelayMs);
      if (in.kind == RawInput::Kind::kNone || isKeyCode(in) || in.value > 0x7E) {
        if (isKeyCode(in)) keyCode(in);
        return {};
      }
      int c = in.value;
      seq += static_cast<char>(c);
      if (introducer == 'O') {
        if (c < '0' || c > '9') break;  // SS3, with old xterm's modifier digit
      } else if (seq.size() == 3 && c == '[') {
        continue;  // the Linux console's CSI [ A .. E
      } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {
        break;
      }
    }
    return seq;
  }

  // ESC: alone (no byte follows within the escape delay), the start of a
  // sequence that the terminal description did not know, or Alt with another key.
  void escape() {
    for (;;) {
      RawInput in = read(0);
      if (in.kind == RawInput::Kind::kNone) {
        key(27);
        return;
      }
      if (isKeyCode(in)) {  // Alt with a function key
        refuse();
        if (in.kind == RawInput::Kind::kResize) keyCode(in);
        return;
      }
      int c = in.value;
      if (c == 27) {  // ESC twice in quick succession
        key(27);
        continue;
      }
      if (c != '[' && c != 'O') {
        refuse();  // Alt with a character
        return;
      }
      int k = sequenceKey(readSequence(static_cast<char>(c)));
      if (k == kIgnoredKey) return;
      if (int sig = controlKeySignal(k)) {
        events.push_back({KeyEvent::Kind::kSignal, sig});
        return;
      }
      if (k == 0) {
        refuse();
      } else {
        key(k);
      }
      return;
    }
  }
};

}  // namespace

std::vector<KeyEvent> decodeKey(const ReadRaw& read, int timeoutMs, int escapeDelayMs) {
  Decoder d{read, escapeDelayMs, {}};
  RawInput in = read(timeoutMs);
  if (in.kind == RawInput::Kind::kNone) return {};
  if (Decoder::isKeyCode(in)) {
    d.keyCode(in);
  } else if (in.value == 27) {
    d.escape();
  } else if (in.value == kCtrlQ || in.value == kCtrlS) {
    d.refuse();  // XON and XOFF: with flow control off they mean nothing here
  } else {
    d.character(in.value);
  }
  return d.events;
}

void appendKeyBytes(int key, std::deque<int>& bytes) {
  if (key > 0) {
    bytes.push_back(key);
  } else if (key < 0) {
    bytes.push_back(zeroPrefix(-key) ? 0 : 224);
    bytes.push_back(-key);
  }
}

}  // namespace ac::term
