// How the terminal shows the code page 437 characters: the Unicode character
// in a UTF-8 locale, else line and block graphics through the terminal's
// alternate character set and plain ASCII stand-ins for the rest.
#pragma once

#include <array>

#include "screen/terminal_curses.h"

namespace ac::term {

struct Glyph {
  wchar_t ch = L' ';
  attr_t attrs = A_NORMAL;  // A_ALTCHARSET for line drawing outside UTF-8
};

// Returns the glyph of every code page 437 code on the running curses screen.
std::array<Glyph, 256> setupGlyphs(bool utf8);

// Returns the glyph of a file character that code page 437 lacks: itself
// where the terminal draws it in one cell, else a stand-in, so that columns
// stay in place.
Glyph unicodeGlyph(char32_t uc, bool utf8);

}  // namespace ac::term
