// A workbook cell's value as the sheet shows it, so the parsers get what the
// user sees: numbers by their number format (or the General rule), dates and
// times as ISO text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ac {

enum class DateSystem {
  k1900,  // serial 1 is 1900-01-01, 60 the 1900-02-29 that never was
  k1904,  // serial 0 is 1904-01-01
};

// A number format compiled once per style, applied to every cell with it.
class NumberFormat {
 public:
  // General.
  NumberFormat() = default;
  // Built-in `numFmtId` (formatCode empty) or a custom format's code.
  static NumberFormat compile(int numFmtId, std::string_view formatCode);

  bool isDate() const;  // a date, date-time or time format
  // `value` as the format shows it, appended to `out`.
  void appendText(double value, DateSystem system, std::string& out) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> compiled_;
};

// The General rule: 15 significant digits, trailing zeros and a trailing
// point dropped, never an exponent.
std::string generalNumberText(double value);

// A date serial as `YYYY-MM-DD`, with ` HH:MM` after it when its time is not
// midnight; `HH:MM` alone when `timeOnly`.
std::string serialDateText(double serial, DateSystem system, bool timeOnly);

// `_xHHHH_` escapes decoded (an escape of `_x005F_` keeps the text after it).
std::string decodeCellEscapes(std::string_view text);

}  // namespace ac
