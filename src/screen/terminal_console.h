// The console on a real terminal through ncursesw.
#pragma once

#include <memory>
#include <string>

#include "screen/console.h"

namespace ac {

class TerminalConsole : public Console {
 public:
  // Starts curses on the terminal; null with a message in `error` when
  // standard input or output is not a terminal or curses cannot start.
  static std::unique_ptr<TerminalConsole> open(std::string& error);
  ~TerminalConsole() override;

  // Gives the terminal back as it was (alternate screen left, cursor shown,
  // modes reset). Safe to call more than once.
  void restore();

  int readKeyByte() override;
  bool keyWaiting() override;
  void tone(int frequency, int milliseconds) override;
  void present(bool now) override;
  bool hasColours() const override;

  struct Impl;

 private:
  TerminalConsole();
  std::unique_ptr<Impl> impl_;
};

}  // namespace ac
