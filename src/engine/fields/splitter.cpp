#include "engine/fields/splitter.h"

#include "engine/core/log_text.h"
#include "util/text.h"

namespace ac {

namespace {

// Leading blanks count toward the limit, so the cut comes before the strip.
void appendValue(ValueViews& out, std::string_view raw, Charset charset, CutValues* cut) {
  const size_t keep = charBytes(raw, kValueMax, charset);
  if (cut && raw.find_first_not_of(' ', keep) != std::string_view::npos)
    cut->push_back(static_cast<int>(out.size()) + 1);
  out.push_back(trimView(raw.substr(0, keep), 'B', ' '));
}

int refuse(ValueViews& out, std::string* log, const char* messageFormat, int32_t lineNumber,
           const std::string& line, CutValues* cut) {
  if (log) appendIgnoredLine(*log, messageFormat, lineNumber, line);
  out.clear();
  if (cut) cut->clear();
  return 8;
}

}  // namespace

bool cutDropsText(std::string_view raw, Charset charset) {
  return raw.find_first_not_of(' ', charBytes(raw, kValueMax, charset)) != std::string_view::npos;
}

void appendIgnoredLine(std::string& log, const char* messageFormat, int32_t lineNumber,
                       std::string_view line) {
  appendFormatted(log, messageFormat, {static_cast<long>(lineNumber)});
  log.append("\n  ");
  // The log shows the line as a C string.
  log.append(line.substr(0, line.find('\0')));
  log.append("\n  (Line ignored)\n");
}

void logIgnoredLine(ValueList& out, FILE* log, const char* messageFormat, int32_t lineNumber,
                    const std::string& line) {
  if (log) {
    std::string text;
    appendIgnoredLine(text, messageFormat, lineNumber, line);
    std::fwrite(text.data(), 1, text.size(), log);
  }
  out.destroy();
}

int splitDelimitedLine(std::string& line, FILE* log, ValueList& out, int32_t lineNumber, uint8_t separator,
                       uint8_t surround, Charset charset, CutValues* cut) {
  out.destroy();
  ValueViews views;
  std::string text;
  int status =
      splitDelimitedViews(line, log ? &text : nullptr, views, lineNumber, separator, surround, charset, cut);
  if (log && !text.empty()) std::fwrite(text.data(), 1, text.size(), log);
  for (std::string_view v : views) out.append(std::string(v));
  return status;
}

int splitDelimitedViews(std::string& line, std::string* log, ValueViews& out, int32_t lineNumber,
                        uint8_t separator, uint8_t surround, Charset charset, CutValues* cut) {
  out.clear();
  if (cut) cut->clear();
  // The line is a C string to its callers; nothing after a NUL belongs to it.
  if (size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  if (line.empty()) return 0;

  const char sep = static_cast<char>(separator);
  const char sur = static_cast<char>(surround);
  if (separator == 0) {
    appendValue(out, line, charset, cut);
    return 0;
  }

  // Reducing a doubled surround moves only what follows it, so the views
  // already taken stay valid.
  size_t p = 0;
  while (p < line.size()) {
    size_t q = p;
    while (q < line.size() && line[q] != sep && !(surround != 0 && line[q] == sur)) ++q;

    if (surround == 0 || q == line.size() || line[q] != sur) {
      appendValue(out, std::string_view(line).substr(p, q - p), charset, cut);
      if (q == line.size()) break;
      p = q + 1;
      continue;
    }

    const size_t start = q + 1;
    size_t close = start;
    for (;;) {
      close = line.find(sur, close);
      if (close == std::string::npos) return refuse(out, log, kUnmatchedDelimiters, lineNumber, line, cut);
      if (close + 1 < line.size() && line[close + 1] == sur) {
        // A doubled surround stands for one; the line is scratch, so reduce it in place.
        line.erase(close + 1, 1);
        ++close;
        continue;
      }
      break;
    }

    size_t r = close + 1;
    while (r < line.size() && line[r] == ' ') ++r;
    if (r < line.size() && line[r] != sep && line[r] != sur)
      return refuse(out, log, kNonBlankFound, lineNumber, line, cut);
    appendValue(out, std::string_view(line).substr(start, close - start), charset, cut);
    if (r == line.size()) break;
    // A surround right after the blanks opens the next value itself.
    p = line[r] == sep ? r + 1 : r;
  }
  return 0;
}

}  // namespace ac
