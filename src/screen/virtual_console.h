// Console back end for tests: keeps the cells, records tones and feeds keys
// from a script. A script that runs dry throws, so a test that expects more
// input than it scripted fails with the screen in the message instead of
// hanging.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "screen/console.h"

namespace ac {

class KeyScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VirtualConsole : public Console {
 public:
  struct Tone {
    int frequency;
    int milliseconds;
    bool operator==(const Tone&) const = default;
  };

  // Keys in readKey's codes: 1..255 characters, negative for extended keys.
  void pushKeys(std::initializer_list<int> codes);
  void pushKey(int code);
  void pushText(std::string_view text);
  size_t keysLeft() const { return keys_.size(); }
  // Scripted keys are normally typed only when the program waits for one, so
  // flushKeys and a scan's ESC test do not eat the script. With type-ahead on,
  // they count as already typed: keyWaiting sees them (ESC during a scan,
  // keys discarded by flushKeys).
  void setTypeAhead(bool on) { typeAhead_ = on; }
  size_t keysRead() const { return keysRead_; }

  const std::vector<Tone>& tones() const { return tones_; }
  void clearTones() { tones_.clear(); }
  int presentCount() const { return presents_; }

  // Screen rows as UTF-8 text, for failure messages.
  std::string dump() const;

  int readKeyByte() override;
  bool keyWaiting() override { return !bytes_.empty() || (typeAhead_ && !keys_.empty()); }
  void tone(int frequency, int milliseconds) override { tones_.push_back({frequency, milliseconds}); }
  void present(bool) override { ++presents_; }
  bool hasColours() const override { return colours_; }
  void setColours(bool on) { colours_ = on; }

 private:
  std::deque<int> keys_;
  std::deque<int> bytes_;
  std::vector<Tone> tones_;
  size_t keysRead_ = 0;
  int presents_ = 0;
  bool typeAhead_ = false;
  bool colours_ = true;
};

}  // namespace ac
