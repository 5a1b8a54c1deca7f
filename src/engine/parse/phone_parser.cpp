#include "engine/parse/phone_parser.h"

#include "engine/core/records.h"
#include "engine/parse/digits.h"
#include "util/text.h"

namespace ac {

namespace {

// The area code that a digit run gives: itself when it has three digits,
// its last three when it has more, none when fewer.
std::string_view areaOf(std::string_view run) {
  return run.size() < 3 ? std::string_view() : run.substr(run.size() - 3);
}

// The US reading: the area code and the seven digits among the value's digit
// runs, taken in order, each looked at with the two before it, into `e`.
void usNumber(std::string_view value, PhoneNumber& e) {
  std::string_view area, twoBefore, before;
  std::string& number = e.number;
  number.clear();
  DigitRuns runs(value);
  for (std::string_view g = runs.next(); !g.empty() && area.empty() && number.empty(); g = runs.next()) {
    // Three digits and nothing more: the area code alone.
    if (before.empty() && g.size() == 3 && DigitRuns(runs).next().empty()) {
      area = g;
      break;
    }
    const size_t len = g.size();
    if (len == 4) {
      if (before.size() == 3) {
        number.assign(before).append(g);
        area = areaOf(twoBefore);
      }
    } else if (len == 7) {
      number.assign(g);
      area = areaOf(before);
    } else if (len >= 10) {
      const std::string_view ten = g.substr(len - 10);
      area = ten.substr(0, 3);
      number.assign(ten.substr(3));
    }
    twoBefore = before;
    before = g;
  }
  e.area.assign(area);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where an extension at the end of the value begins (x12, ext. 5,
// extension 12), or npos.
size_t extensionAt(std::string_view value) {
  size_t at = value.size();
  while (at > 0 && isDigit(value[at - 1])) --at;
  if (at == value.size()) return std::string_view::npos;
  while (at > 0 && value[at - 1] == ' ') --at;
  if (at > 0 && value[at - 1] == '.') --at;
  size_t word = at;
  while (word > 0 && isLetter(value[word - 1])) --word;
  if (word > 0 && !(value[word - 1] == ' ' || isDigit(value[word - 1]))) return std::string_view::npos;
  std::string keyword = upperAscii(value.substr(word, at - word));
  const bool dotted = at < value.size() && value[at] == '.';
  if (keyword == "X" && !dotted) return word;
  if (keyword == "EXT" || (keyword == "EXTENSION" && !dotted)) return word;
  return std::string_view::npos;
}

// Blank runs as one blank.
std::string singleBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// No US area code or exchange starts with 0, so 0 or (0 first is a trunk
// prefix: a number dialled abroad.
bool trunkPrefixFirst(std::string_view value) {
  if (!value.empty() && value[0] == '(') value = trimView(value.substr(1), 'L', ' ');
  return !value.empty() && value[0] == '0';
}

}  // namespace

// An extension at the end is taken off first and goes after the number. The
// rest is a foreign number, written as it stands, when it starts with + and a
// country code other than 1, with 0 or (0, or with + and no US reading.
void phoneElements(std::string_view value, PhoneNumber& e) {
  value = trimView(value, 'B', ' ');
  std::string_view extension;
  if (const size_t at = extensionAt(value); at != std::string_view::npos) {
    extension = value.substr(at);
    value = trimView(value.substr(0, at), 'B', ' ');
  }
  const bool foreign = (value.size() > 1 && value[0] == '+' && isDigit(value[1]) && value[1] != '1') ||
                       trunkPrefixFirst(value);
  if (foreign) {
    e.area.clear();
    e.number.clear();
  } else {
    usNumber(value, e);
  }
  if (foreign || (e.area.empty() && e.number.empty() && !value.empty() && value[0] == '+')) {
    e.area.clear();
    e.number = singleBlanks(value);
  }
  if (!e.number.empty() && !extension.empty()) e.number.append(" ").append(extension);
}

PhoneNumber phoneElements(std::string_view value) {
  PhoneNumber e;
  phoneElements(value, e);
  return e;
}

std::string_view phonePart(const PhoneNumber& elements, int part) {
  switch (part) {
    case part::kAreaCode: return elements.area;
    case part::kNumber: return elements.number;
    default: return {};
  }
}

bool phonePart(const PhoneNumber& elements, int part, std::string& result) {
  result.assign(phonePart(elements, part));
  return !result.empty();
}

bool parsePhone(std::string_view value, int part, int /*formatCode*/, std::string& result) {
  return phonePart(phoneElements(value), part, result);
}

}  // namespace ac
