#include "engine/fields/splitter.h"

#include <cstring>

#include "engine/core/log_text.h"
#include "engine/lines/line_index.h"
#include "util/text.h"

namespace ac {

namespace {

// Leading blanks count toward the limit, so the cut comes before the strip.
[[gnu::always_inline]] inline void appendValue(ValueViews& out, std::string_view raw, Charset charset,
                                               CutValues* cut) {
  // No more bytes than the limit's characters: nothing to cut in any set.
  const size_t keep =
      raw.size() <= static_cast<size_t>(kValueMax) ? raw.size() : charBytes(raw, kValueMax, charset);
  if (cut && keep < raw.size() && raw.find_first_not_of(' ', keep) != std::string_view::npos)
    cut->push_back(static_cast<int>(out.size()) + 1);
  out.push_back(trimView(raw.substr(0, keep), 'B', ' '));
}

Outcome refuse(ValueViews& out, std::string* log, const char* messageFormat, int32_t lineNumber,
               std::string_view shown, CutValues* cut) {
  if (log) appendIgnoredLine(*log, messageFormat, lineNumber, shown);
  out.clear();
  if (cut) cut->clear();
  return Outcome::kInputUnusable;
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

void appendLongLine(std::string& log, int32_t lineNumber, std::string_view kept) {
  appendIgnoredLine(log, kLongLineFound, lineNumber, kept.substr(0, kLongLineShown));
}

void logIgnoredLine(ValueList& out, FILE* log, const char* messageFormat, int32_t lineNumber,
                    const std::string& line, FileIo& io) {
  if (log) {
    std::string text;
    appendIgnoredLine(text, messageFormat, lineNumber, line);
    io.write(log, text.data(), text.size());
  }
  out.destroy();
}

Outcome splitDelimitedLine(std::string& line, FILE* log, ValueList& out, int32_t lineNumber,
                           uint8_t separator, uint8_t surround, Charset charset, CutValues* cut,
                           std::string_view asWritten, FileIo& io) {
  out.destroy();
  ValueViews views;
  std::string text;
  const Outcome status = splitDelimitedViews(line, log ? &text : nullptr, views, lineNumber, separator,
                                             surround, charset, cut, asWritten);
  if (log && !text.empty()) io.write(log, text.data(), text.size());
  for (std::string_view v : views) out.append(std::string(v));
  return status;
}

Outcome splitDelimitedViews(std::string& line, std::string* log, ValueViews& out, int32_t lineNumber,
                            uint8_t separator, uint8_t surround, Charset charset, CutValues* cut,
                            std::string_view asWritten, bool* open, size_t* openFrom) {
  if (!openFrom) {
    out.clear();
    if (cut) cut->clear();
  }
  if (open) *open = false;
  // The line is a C string to its callers; nothing after a NUL belongs to it.
  if (size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  if (line.empty()) return Outcome::kDone;

  const char sep = static_cast<char>(separator);
  const char sur = static_cast<char>(surround);
  if (separator == 0) {
    appendValue(out, line, charset, cut);
    return Outcome::kDone;
  }

  // A refused line is logged as the file holds it (`asWritten`), else as it
  // was given: reducing a pair changes `line`, so a copy is kept first.
  std::string given;
  auto shown = [&]() -> std::string_view {
    if (!asWritten.empty()) return asWritten;
    return given.empty() ? std::string_view(line) : std::string_view(given);
  };

  // Reducing a doubled surround moves only what follows it, so the views
  // already taken stay valid.
  size_t p = 0;
  size_t reduced = 0;  // the pairs reduced so far, for where a value began in the line as given
  while (p < line.size()) {
    // A value that starts with the surround character (blanks before it
    // dropped) is surrounded; one standing further in opens a quoted part
    // that the value keeps as written.
    size_t first = p;
    if (sep != ' ')  // a blank separator ends the value instead
      while (first < line.size() && line[first] == ' ') ++first;
    if (surround == 0 || first == line.size() || line[first] != sur) {
      // The value ends at the next separator unless a surround comes first;
      // only then is it walked a character at a time.
      const char* const base = line.data();
      const void* sepAt = std::memchr(base + p, sep, line.size() - p);
      size_t q = sepAt ? static_cast<size_t>(static_cast<const char*>(sepAt) - base) : line.size();
      bool quoted = false;
      if (surround != 0 && (sep == sur || std::memchr(base + p, sur, q - p)))
        for (q = p; q < line.size(); ++q) {
          if (line[q] == sur) quoted = !quoted;
          else if (line[q] == sep && !quoted) break;
        }
      if (quoted) return refuse(out, log, kUnmatchedDelimiters, lineNumber, shown(), cut);
      appendValue(out, std::string_view(line).substr(p, q - p), charset, cut);
      if (q == line.size()) break;
      p = q + 1;
      continue;
    }

    const size_t start = first + 1;
    const size_t reducedBefore = reduced;
    size_t close = start;
    for (;;) {
      close = line.find(sur, close);
      if (close == std::string::npos) {
        if (open) *open = true;
        if (openFrom) {
          *openFrom = p + reducedBefore;
          if (log) appendIgnoredLine(*log, kUnmatchedDelimiters, lineNumber, shown());
          return Outcome::kInputUnusable;
        }
        return refuse(out, log, kUnmatchedDelimiters, lineNumber, shown(), cut);
      }
      if (close + 1 < line.size() && line[close + 1] == sur) {
        // A doubled surround stands for one; the line is scratch, so reduce it in place.
        if (log && asWritten.empty() && given.empty()) given = line;
        line.erase(close + 1, 1);
        ++close;
        ++reduced;
        continue;
      }
      break;
    }

    size_t r = close + 1;
    while (r < line.size() && line[r] == ' ') ++r;
    if (r < line.size() && line[r] != sep && line[r] != sur)
      return refuse(out, log, kNonBlankFound, lineNumber, shown(), cut);
    appendValue(out, std::string_view(line).substr(start, close - start), charset, cut);
    if (r == line.size()) break;
    // A surround right after the blanks opens the next value itself.
    p = line[r] == sep ? r + 1 : r;
  }
  return Outcome::kDone;
}

RecordJoin::RecordJoin(std::string_view firstAsWritten, uint8_t separator, uint8_t surround, size_t valuesMax,
                       Charset charset)
    : text_(firstAsWritten),
      separator_(separator),
      surround_(surround),
      valuesMax_(valuesMax),
      charset_(charset) {}

RecordJoin::State RecordJoin::add(std::string_view asWritten) {
  ++lines_;
  appendJoinedLine(text_, asWritten);
  const size_t size = trimView(text_, 'T', ' ').size();
  if (size > kRecordBytesMax) return State::kRefused;
  // A value left open is closed only by a surround character.
  if (asWritten.find(static_cast<char>(surround_)) == std::string_view::npos)
    return lines_ < kRecordLinesMax ? State::kOpen : State::kRefused;
  // The values before the open one split as they did: the split goes on
  // from where it begins, over the text that the new line closes or not.
  values_.resize(kept_);
  cut_.resize(keptCut_);
  std::string& part = parts_.emplace_back(text_, resumeAt_, size - resumeAt_);
  bool open = false;
  size_t openFrom = 0;
  if (splitDelimitedViews(part, nullptr, values_, 0, separator_, surround_, charset_, &cut_, {}, &open,
                          &openFrom) != Outcome::kDone) {
    if (!open || lines_ >= kRecordLinesMax) return State::kRefused;
    resumeAt_ += openFrom;
    kept_ = values_.size();
    keptCut_ = cut_.size();
    return State::kOpen;
  }
  if (valuesMax_ != 0 && values_.size() > valuesMax_) return State::kRefused;
  return State::kTaken;
}

}  // namespace ac
