/*
 * Builds the table that gives each of the 256 codes one terminal cell: a wide character and its
 * curses attributes. setupGlyphs tries three sources in order for a code, the Unicode character,
 * the alternate character set through acsLetter, then asciiStandIn, and takes the first that
 * yields a usable character. unicodeGlyph answers for a single character outside that table.
 */
#include <cwchar>

#include "util/cp437.h"
#include "util/utf8.h"

#include "screen/terminal_glyphs.h"

namespace ac::term {

namespace {

// Outside a UTF-8 locale: the letter of the alternate character set that
// draws a line or block graphic, 0 for none.
char acsLetter(int code) {
  switch (code) {
    case 179:
    case 186: return 'x';
    case 180:
    case 181:
    case 182:
    case 185: return 'u';
    case 183:
    case 184:
    case 187:
    case 191: return 'k';
    case 188:
    case 189:
    case 190:
    case 217: return 'j';
    case 192:
    case 200:
    case 211:
    case 212: return 'm';
    case 193:
    case 202:
    case 207:
    case 208: return 'v';
    case 194:
    case 203:
    case 209:
    case 210: return 'w';
    case 195:
    case 198:
    case 199:
    case 204: return 't';
    case 196:
    case 205: return 'q';
    case 197:
    case 206:
    case 215:
    case 216: return 'n';
    case 201:
    case 213:
    case 214:
    case 218: return 'l';
    case 176:
    case 177: return 'a';
    case 178:  // the darkest shade, told apart from the lighter ones
    case 219:
    case 221:
    case 222:
    case 254: return '0';
    case 220: return 's';
    case 223: return 'o';
    case 4: return '`';
    case 7:
    case 249:
    case 250: return '~';
    case 16:
    case 26: return '+';
    case 17:
    case 27: return ',';
    case 24:
    case 30: return '-';
    case 25:
    case 31: return '.';
    case 156: return '}';
    case 227: return '{';
    case 241: return 'g';
    case 242: return 'z';
    case 243: return 'y';
    case 248: return 'f';
    default: return 0;
  }
}

char asciiStandIn(int code) {
  static const char kLow[] = " oovd**.#o#mfdd*><|!PS-|^v><L-^v";
  static const char kHigh[] =
      "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"  // 128..175
      "###|++++++|+++++++++-+++++++==+=+++++++++++####"   // 176..222
      "#"                                                 // 223
      "aBGpSsutFTOd8pen=+><()/~o..vn2# ";                 // 224..255
  if (code < 32) return kLow[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return kHigh[code - 128];
}

}  // namespace

std::array<Glyph, 256> setupGlyphs(bool utf8) {
  std::array<Glyph, 256> glyphs{};
  for (int code = 0; code < 256; ++code) {
    Glyph& g = glyphs[code];
    if (utf8) {
      wchar_t wc = static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(code)));
      // wcwidth follows the locale: it gives -1 for what cannot be printed and 0 or 2 for other
      // widths. Such a code goes on to the sources below, since it would shift the rest of its
      // row.
      if (wcwidth(wc) == 1) {
        g = {wc, A_NORMAL};
        continue;
      }
    }
    if (char letter = acsLetter(code)) {
      wchar_t wch[CCHARW_MAX + 1] = {};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      // Curses fills the map behind NCURSES_WACS when it starts, so the screen has to be running
      // by now.
      if (getcchar(NCURSES_WACS(letter), wch, &attrs, &pair, nullptr) == OK && wch[0] != 0) {
        g = {wch[0], attrs & A_ALTCHARSET};
        continue;
      }
    }
    g = {static_cast<wchar_t>(static_cast<unsigned char>(asciiStandIn(code))), A_NORMAL};
  }
  return glyphs;
}

Glyph unicodeGlyph(char32_t uc, bool utf8) {
  if (utf8) {
    const auto wc = static_cast<wchar_t>(uc);
    return {wcwidth(wc) == 1 ? wc : static_cast<wchar_t>(kReplacementChar), A_NORMAL};
  }
  return {L'?', A_NORMAL};
}

}  // namespace ac::term
