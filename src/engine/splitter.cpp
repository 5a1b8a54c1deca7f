#include "engine/splitter.h"

#include "util/text.h"

namespace ac {

namespace {

// Leading blanks count toward the limit, so the cut comes before the strip.
void appendValue(ValueList& out, std::string_view raw, Charset charset, CutValues* cut) {
  const size_t keep = charBytes(raw, kValueMax, charset);
  if (cut && raw.find_first_not_of(' ', keep) != std::string_view::npos) cut->push_back(out.count() + 1);
  out.append(trimChar(raw.substr(0, keep), 'B', ' '));
}

}  // namespace

bool cutDropsText(std::string_view raw, Charset charset) {
  return raw.find_first_not_of(' ', charBytes(raw, kValueMax, charset)) != std::string_view::npos;
}

void logIgnoredLine(ValueList& out, FILE* log, const char* messageFormat, int32_t lineNumber,
                    const std::string& line) {
  if (log) {
    std::fprintf(log, messageFormat, static_cast<long>(lineNumber));
    std::fputc('\n', log);
    std::fprintf(log, "  %s\n", line.c_str());
    std::fputs("  (Line ignored)\n", log);
  }
  out.destroy();
}

int splitDelimitedLine(std::string& line, FILE* log, ValueList& out, int32_t lineNumber,
                       uint8_t separator, uint8_t surround, Charset charset, CutValues* cut) {
  out.destroy();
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
      if (close == std::string::npos) {
        logIgnoredLine(out, log, kUnmatchedDelimiters, lineNumber, line);
        if (cut) cut->clear();
        return 8;
      }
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
    if (r < line.size() && line[r] != sep && line[r] != sur) {
      logIgnoredLine(out, log, kNonBlankFound, lineNumber, line);
      if (cut) cut->clear();
      return 8;
    }
    appendValue(out, std::string_view(line).substr(start, close - start), charset, cut);
    if (r == line.size()) break;
    // A surround right after the blanks opens the next value itself.
    p = line[r] == sep ? r + 1 : r;
  }
  return 0;
}

}  // namespace ac
