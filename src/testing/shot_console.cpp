/*
 * Keeps one picture of the screen for each key waited for; the four vectors grow together, so one
 * index fits them all.
 */
#include "testing/shot_console.h"

namespace ac::testing {

int ShotConsole::readKeyByte() {
  if (!midKey_) {
    shots.push_back(textRows(*this, 0, 0, kRows, kColumns));
    attrs.push_back(attrRows(*this, 0, 0, kRows, kColumns));
    cursors.push_back({cursorRow(), cursorCol()});
    shapes.push_back(cursorShape());
  }
  int b = VirtualConsole::readKeyByte();
  // After a prefix, a second byte of 0 or 224 does not start another key.
  midKey_ = (b == 0 || b == 224) && !midKey_;
  return b;
}

void ShotConsole::clearShots() {
  shots.clear();
  attrs.clear();
  cursors.clear();
  shapes.clear();
}

}  // namespace ac::testing
