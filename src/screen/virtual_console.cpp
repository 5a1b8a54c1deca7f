/*
 * Plays a scripted key queue back as the byte stream a console delivers, and renders the cells as
 * text. Keys wait in one queue and are split into bytes in a second only when that one is empty.
 */
#include "screen/virtual_console.h"

#include "util/cp437.h"

namespace ac {

void VirtualConsole::pushKeys(std::initializer_list<int> codes) {
  for (int c : codes) keys_.push_back(c);
}

void VirtualConsole::pushKey(int code) { keys_.push_back(code); }

void VirtualConsole::pushText(std::string_view text) {
  // Unsigned, because a byte above 127 taken as a negative char would be read as an extended key.
  for (unsigned char c : text) keys_.push_back(c);
}

int VirtualConsole::readKeyByte() {
  if (bytes_.empty()) {
    if (keys_.empty())
      throw KeyScriptExhausted("key script ran dry after " + std::to_string(keysRead_) +
                               " keys; the screen was:\n" + dump());
    int code = keys_.front();
    keys_.pop_front();
    ++keysRead_;
    // An extended key takes two calls: -59 gives 0, then 59.
    if (code < 0) {
      bytes_.push_back(0);
      bytes_.push_back(-code);
    } else {
      bytes_.push_back(code);
    }
  }
  int b = bytes_.front();
  bytes_.pop_front();
  return b;
}

std::string VirtualConsole::dump() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = at(r, c);
      if (cell.uc) appendUtf8(out, cell.uc);
      else out += cp437ToUtf8(cell.ch);
    }
    out += '\n';
  }
  return out;
}

}  // namespace ac
