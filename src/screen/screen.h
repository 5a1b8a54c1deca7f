// Screen primitives over the console: texts, rectangles, boxes, the status
// field, the ScreenSaveStack, cursor shapes, keys and tones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "screen/console.h"
#include "util/item_list.h"

namespace ac {

// Attributes used across the screens.
inline constexpr uint8_t kAttrStart = 0x07;
inline constexpr uint8_t kAttrLabel = 0x1B;
inline constexpr uint8_t kAttrTitle = 0x1E;
inline constexpr uint8_t kAttrText = 0x1F;
inline constexpr uint8_t kAttrSelected = 0x70;
inline constexpr uint8_t kAttrBox = 0x2F;
inline constexpr uint8_t kAttrDim = 0x08;

// Key codes returned by readKey.
namespace key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kCtrlEnter = 10;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kShiftTab = -15;
inline constexpr int kF1 = -59, kF2 = -60, kF3 = -61, kF4 = -62, kF5 = -63, kF6 = -64, kF7 = -65, kF8 = -66;
inline constexpr int kHome = -71, kEnd = -79;
inline constexpr int kUp = -72, kDown = -80;
inline constexpr int kPgUp = -73, kPgDn = -81;
inline constexpr int kLeft = -75, kRight = -77;
inline constexpr int kIns = -82, kDel = -83;
inline constexpr int kCtrlLeft = -115, kCtrlRight = -116;
inline constexpr int kCtrlEnd = -117, kCtrlHome = -119;
inline constexpr int kCtrlPgDn = -118, kCtrlPgUp = -132;
}  // namespace key

// Tone indexes for beep.
inline constexpr int kToneRefused = 0;
inline constexpr int kToneMenu = 1;
inline constexpr int kToneError = 2;
struct ToneSpec {
  int frequency;
  int milliseconds;
};
inline constexpr ToneSpec kTones[3] = {{880, 250}, {220, 100}, {880, 500}};

// One fixed text of a screen.
struct ScreenText {
  uint8_t attr;
  int16_t row;
  int16_t column;
  const char* text;
};

struct SavedRegion {
  CursorShape shape;
  int16_t cursorRow = 0;
  int16_t cursorCol = 0;
  int16_t top = 0;  // -1: the whole screen
  int16_t left = 0;
  int16_t height = 0;
  int16_t width = 0;
  std::vector<Cell> cells;
};

class Screen {
 public:
  explicit Screen(Console& console) : con_(console) {}

  Console& console() { return con_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Start-up: mode, the user's screen saved, the three cursor shapes made and
  // the hidden one set, rows fixed at 25, the screen cleared to 0x07.
  void setup();

  void putText(const ScreenText& item);
  void putTexts(const ScreenText* items, size_t n);
  template <size_t N>
  void putTexts(const ScreenText (&items)[N]) {
    putTexts(items, N);
  }
  // Writes characters only, keeping attributes.
  void putChars(int row, int col, std::string_view text) { con_.writeChars(row, col, text); }
  // Text of the input file: its characters in `charset` from position
  // `first` (1-based) on, at most `width` of them, one a cell, attributes
  // kept. Returns how many were written.
  int putFileText(int row, int col, std::string_view text, Charset charset, int first, int width);
  void fillRect(uint8_t ch, int fg, int bg, int top, int left, int height, int width);
  void paintRect(int fg, int bg, int top, int left, int height, int width);
  void clearScreen(int fg, int bg);
  void openBox(int fg, int bg, int top, int left, int height, int width);
  void messageBox(std::string_view text);
  // A box of two lines, as wide as the longer one.
  void messageBox(std::string_view first, std::string_view second);
  void drawMainFrame();
  // A text longer than the field's 60 cells takes the label's room as well,
  // until the next status puts the label back.
  void showStatus(std::string_view text);
  // The most a status shows: the field's cells and the label's.
  static int statusRowWidth();
  void clearStatus();
  int centreColumn(std::string_view text) const;

  int saveRegion(int top, int left, int height, int width);
  int restoreRegion();
  ItemList<SavedRegion>& saveStack() { return saveStack_; }
  // Shutdown: back to the oldest saved region (the user's screen) and restore it.
  void restoreUserScreen();

  // Non-zero: normal cursor, returns 0; zero: insert cursor, returns 1.
  int setCursorShape(int normal);
  void hideCursor() { con_.setCursorShape(hiddenCursor_); }
  const CursorShape& normalCursor() const { return normalCursor_; }
  const CursorShape& hiddenCursor() const { return hiddenCursor_; }
  const CursorShape& insertCursor() const { return insertCursor_; }
  void setCursorPos(int row, int col) { con_.setCursorPos(row, col); }

  int readKey();
  void flushKeys();
  int confirmKey();
  void beep(int tone);
  // A progress step: lets the back end show output (rate-limited) and acts on
  // a pending break signal.
  void progressStep();

 private:
  Console& con_;
  ItemList<SavedRegion> saveStack_;
  int columns_ = Console::kColumns;
  int rows_ = Console::kRows;
  CursorShape normalCursor_{};
  CursorShape hiddenCursor_{};
  CursorShape insertCursor_{};
  bool wideStatus_ = false;  // the label is covered

  void restoreStatusLabel();
};

inline uint8_t makeAttr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + (fg % 16)); }

}  // namespace ac
