// The PC's 256 text attributes as curses styles: colour pairs on terminals
// with enough colours, bold and reverse video on the others.
#pragma once

#include <array>

#include "screen/terminal_curses.h"

namespace ac::term {

struct Style {
  short pair = 0;
  attr_t attrs = A_NORMAL;
};

struct Palette {
  std::array<Style, 256> styles{};  // by PC attribute byte
  Style notice{};                   // the too-small notice
  bool changed = false;             // terminal palette entries were set
  bool colours = false;             // the styles use colour pairs
};

// Sets up the colours of the running curses screen; returns the style of
// every attribute, and whether palette entries were changed (the terminal
// reset then puts them back).
Palette setupPalette();

}  // namespace ac::term
