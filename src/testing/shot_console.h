// A virtual console that keeps the whole screen each time the program waits
// for a key, so boxes and bars that are gone by the end can still be looked
// at: shot i is the screen as it waited for the key scripted i-th.
#pragma once

#include <utility>
#include <vector>

#include "screen/virtual_console.h"
#include "testing/screen_grid.h"

namespace ac::testing {

class ShotConsole : public VirtualConsole {
 public:
  int readKeyByte() override;
  void clearShots();

  // One entry a shot: glyphs, attribute letters (attrLetter), cursor
  // position (row, column) and shape.
  std::vector<Grid> shots, attrs;
  std::vector<std::pair<int, int>> cursors;
  std::vector<CursorShape> shapes;

 private:
  bool midKey_ = false;  // the second byte of an extended key is no new wait
};

}  // namespace ac::testing
