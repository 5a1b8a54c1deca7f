#include "screen/terminal_palette.h"

namespace ac::term {

namespace {

struct Rgb {
  int r, g, b;
};
// The PC's 16 text colours.
constexpr Rgb kPcRgb[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// The nearest entries of the xterm 256-colour palette (colour cube and grey
// ramp); these entries are fixed, unlike the user-themed first 16, and where
// the terminal lets us they are set to the PC's values exactly.
constexpr short kXterm256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// The PC orders blue, green, cyan, red ...; ANSI orders red, green, yellow, blue ...
constexpr short kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

}  // namespace

Palette setupPalette() {
  Palette p;
  std::array<Style, 256>& styles = p.styles;
  for (int a = 0; a < 256; ++a) {
    int fg = a & 15, bg = a >> 4;
    Style& s = styles[a];
    s.attrs = (fg >= 8 ? A_BOLD : A_NORMAL) | (bg == 7 || bg >= 8 ? A_REVERSE : A_NORMAL);
  }
  p.notice = {};
  if (!has_colors() || start_color() != OK) return p;

  const int colours = COLORS;
  const int pairs = COLOR_PAIRS;
  const short* index = kAnsi;
  if (colours >= 256) {
    index = kXterm256;
    if (can_change_color()) {
      auto scale = [](int c) { return static_cast<short>((c * 1000 + 254) / 255); };
      for (int i = 0; i < 16; ++i)
        if (init_color(kXterm256[i], scale(kPcRgb[i].r), scale(kPcRgb[i].g), scale(kPcRgb[i].b)) == OK)
          p.changed = true;
    }
  }

  if (colours >= 16 && pairs >= 256) {
    // One pair per PC attribute. Pair 0 keeps the terminal's own colours for
    // what lies outside the grid and for the size notice, unless there is no
    // room past 255; then it becomes black on black.
    const int offset = pairs > 256 ? 1 : 0;
    if (offset == 0) {
      assume_default_colors(index[0], index[0]);
      p.notice = {0x07, A_NORMAL};
    } else {
      use_default_colors();
    }
    for (int a = 0; a < 256; ++a) {
      short pair = static_cast<short>(a + offset);
      if (pair > 0) init_pair(pair, index[a & 15], index[a >> 4]);
      styles[a] = {pair, A_NORMAL};
    }
    p.colours = true;
  } else if (colours >= 8 && pairs >= 64) {
    // Eight colours: a bright foreground shows as bold, backgrounds lose the bright bit.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int a = 0; a < 256; ++a) {
      int fg = a & 15, bg = (a >> 4) & 7;
      short pair = static_cast<short>(bg * 8 + (fg & 7));
      if (pair > 0) init_pair(pair, kAnsi[fg & 7], kAnsi[bg]);
      styles[a] = {pair, fg >= 8 ? A_BOLD : A_NORMAL};
    }
    p.notice = styles[0x07];
    p.colours = true;
  }
  return p;
}

}  // namespace ac::term
