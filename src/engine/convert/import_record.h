// The import record of one line: the value of each target, split up by its
// field's format, joined with commas, quoted where needed, ended by CR LF.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/field_parsers.h"
#include "engine/core/conversion_setup.h"
#include "engine/core/log_text.h"
#include "engine/fields/line_values.h"
#include "engine/fields/report_junk.h"
#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"

namespace ac {

// The number of the last import field (see kImportLayout) whose target is
// matched: every record has that many fields. 0 when nothing is matched.
int lastMatchedTarget(const ConversionSetup& setup);

// The lines the conversion takes: not the header record, nor one the scan
// or the delimited pass marked skip.
bool takesLine(const ConversionSetup& setup, int32_t number, const LineEntry* e);

// No pass marks a columnar file's comment lines; its first character tells
// them (a blank there is data).
bool isColumnarComment(std::string_view line, uint8_t comment);

// The targets a record has fields for: the matchups up to the last matched
// one, each with the input field it takes its value from (null for none).
// Copies, so that each thread reads its own.
struct Target {
  FieldMatchup matchup;
  InputField field;
  bool hasField;
};

// The targets of the first `fieldCount` import fields, with their matchups.
std::vector<Target> recordTargets(const ConversionSetup& setup, int fieldCount);

// Writes `value` at `p` as one field of an import record, in double quotes
// (and its quotes doubled) when it holds a quote or a comma; returns the end.
// `p` needs room for 2 * value.size() + 2 characters.
inline char* writeImportField(char* p, std::string_view value) {
  // Copied as it is looked at, eight characters at a time where it can be:
  // most values need no quotes.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto holds = [](uint64_t w, char c) {
    const uint64_t x = w ^ (kOnes * static_cast<uint8_t>(c));
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  char* const start = p;
  const char* from = value.data();
  const char* const end = from + value.size();
  for (; end - from >= 8; from += 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, from, 8);
    if (holds(w, '"') || holds(w, ',')) goto quoted;
    std::memcpy(p, &w, 8);
  }
  for (; from != end; ++from) {
    if (*from == '"' || *from == ',') goto quoted;
    *p++ = *from;
  }
  return p;
quoted:
  p = start;
  *p++ = '"';
  for (const char c : value) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

ValueViews viewsOf(const ValueList& values);

// The log line of a value that lost text to the 100-character cut, before
// the field's name (with a header record) and the line's end.
inline constexpr char kValueCut[] = "Value cut to 100 characters in line: %li, field %i";
// The log line of a value a parser could not read, before the field's name;
// the value follows on the next line.
inline constexpr char kValueNotUnderstood[] = "Value not understood in line: %li, field %i";

// What follows a field's number in those log lines, by input field number:
// " (Name)" with the field's name as the matchup screen shows it when the
// setup has a header record, else nothing; then the line's end.
std::vector<std::string> logFieldEnds(const ConversionSetup& setup);

// Turns lines into import records, one thread's worth: the parsers keep what
// they made of the last value, and the scratch space is reused from line to line.
class RecordMaker {
 public:
  // What it reads for every line is its own copy: shared with the serial
  // stages' counters, a cache line would go back and forth between the cores.
  // `junk`, when given, names a columnar report's lines to pass over.
  RecordMaker(const ParseContext& context, const ConversionSetup& setup, const std::vector<Target>& targets,
              const ReportJunk* junk = nullptr)
      : parsers_(context, setup),
        junk_(junk),
        targets_(targets),
        // A setup no flow has filled is split, as the conversion always read it.
        rules_(lineRules(setup, context.names.charset, LineValues::kSplit)),
        comment_(setup.commentChar),
        fieldEnds_(logFieldEnds(setup)) {
    // A cut is logged only for a field that some target takes.
    for (const FieldMatchup& m : setup.matchupList) {
      if (m.inputFieldNumber <= 0) continue;
      if (matched_.size() <= static_cast<size_t>(m.inputFieldNumber))
        matched_.resize(m.inputFieldNumber + 1u);
      matched_[static_cast<size_t>(m.inputFieldNumber)] = true;
    }
  }

  // Hands `sink`(j, value) the value of each target (j from 0), leading
  // blanks removed: what the import record holds and the preview shows, so
  // the two cannot disagree.
  template <class Sink>
  void forEachValue(const ValueViews& lineValues, Sink&& sink) {
    parsers_.nextRecord();
    const Target* const targets = targets_.data();
    const size_t n = targets_.size();
    for (size_t j = 0; j < n; ++j) {
      std::string_view value = targetValue(targets[j], lineValues);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      sink(j, value);
    }
  }

  // Appends the record of `lineValues` with its CR LF to `out`; false
  // (nothing appended) when every field of it is empty.
  bool append(const ValueViews& lineValues, std::string& out) {
    notUnderstood_.clear();
    // Built in scratch space of its own and appended whole: a parsed value
    // lives only until the next target's parse.
    // There is always room for the commas still to come and the CR LF.
    const size_t n = targets_.size();
    char* p = room(0, n + 2);
    bool nonEmpty = false;
    forEachValue(lineValues, [&](size_t j, std::string_view value) {
      if (!value.empty()) {
        nonEmpty = true;
        const size_t at = static_cast<size_t>(p - record_.data());
        p = writeImportField(room(at, 2 * value.size() + 2 + (n - j) + 2), value);
      }
      if (j + 1 < n) *p++ = ',';
    });
    if (!nonEmpty) return false;
    *p++ = '\r';
    *p++ = '\n';
    out.append(record_.data(), static_cast<size_t>(p - record_.data()));
    return true;
  }

  // The log lines of the values in `cut` that a target takes, once each and
  // in field order: they come before the line's record.
  void appendCutLines(const CutValues& cutFields, int32_t lineNumber, std::string& log) const {
    for (int field : cutFields)
      if (static_cast<size_t>(field) < matched_.size() && matched_[static_cast<size_t>(field)]) {
        appendFormatted(log, kValueCut, {static_cast<long>(lineNumber), static_cast<long>(field)});
        appendFieldEnd(field, log);
      }
  }

  // One entry per field of the record last made (`lineValues`) that a parser
  // could not read, in field order, each with its value on the next line.
  void appendNotUnderstood(const ValueViews& lineValues, int32_t lineNumber, std::string& log) {
    std::sort(notUnderstood_.begin(), notUnderstood_.end());
    notUnderstood_.erase(std::unique(notUnderstood_.begin(), notUnderstood_.end()), notUnderstood_.end());
    for (int field : notUnderstood_) {
      appendFormatted(log, kValueNotUnderstood, {static_cast<long>(lineNumber), static_cast<long>(field)});
      appendFieldEnd(field, log);
      log.append("  ").append(lineValues[static_cast<size_t>(field - 1)]).push_back('\n');
    }
    notUnderstood_.clear();
  }

  // The record that begins at line `number` of the file (`text`; the line as
  // the file holds it is `asWritten`, for the log): its import record and
  // log text appended to those of the batch; false for a line the
  // conversion passes over (a columnar file's comment line or report junk, a
  // line with no columns).
  bool convert(std::string_view text, int32_t number, std::string& records, std::string& log,
               std::string_view asWritten = {}) {
    line_.assign(text);
    const bool cuts = rules_.cuts();
    if (cuts && (isColumnarComment(line_, comment_) || (junk_ && junk_->isJunk(line_)))) return false;
    valuesOfLine(line_, rules_, values_, number, &log, &cut_, asWritten);
    if (cuts && values_.empty()) return false;
    appendSplit(values_, cut_, number, records, log);
    return true;
  }

  // The same for a line already split in the input's character set (its
  // values and cut values as the splitter gave them).
  void appendSplit(const ValueViews& values, const CutValues& cut, int32_t number, std::string& records,
                   std::string& log) {
    appendCutLines(cut, number, log);
    append(values, records);
    appendNotUnderstood(values, number, log);
  }

 private:
  // `n` characters of the record's scratch space from `at` on.
  char* room(size_t at, size_t n) {
    if (record_.size() < at + n) record_.resize(std::max(at + n, 2 * record_.size()));
    return record_.data() + at;
  }

  void appendFieldEnd(int field, std::string& log) const {
    if (static_cast<size_t>(field) < fieldEnds_.size()) log.append(fieldEnds_[static_cast<size_t>(field)]);
    else log.push_back('\n');
  }

  // The value that the target takes from the line, before its leading blanks go.
  std::string_view targetValue(const Target& t, const ValueViews& lineValues) {
    const FieldMatchup& m = t.matchup;
    if (m.inputFieldNumber <= 0 || static_cast<size_t>(m.inputFieldNumber) > lineValues.size()) return {};
    std::string_view v = lineValues[static_cast<size_t>(m.inputFieldNumber - 1)];
    if (!t.hasField || t.field.formatChosen != 1 || v.empty()) return v;
    std::string_view result;
    bool understood = true;
    const bool found = parsers_.parse(m, t.field, v, result, understood);
    if (!understood && v.find_first_not_of(' ') != std::string_view::npos)
      notUnderstood_.push_back(m.inputFieldNumber);
    return found ? result : std::string_view();
  }

  FieldParsers parsers_;
  const ReportJunk* const junk_;
  const std::vector<Target> targets_;
  const LineRules rules_;  // the column list's nodes are not written while lines convert
  const uint8_t comment_;
  // Made once, so that a line that logs only appends one.
  const std::vector<std::string> fieldEnds_;
  std::vector<bool> matched_;       // by input field number
  std::vector<int> notUnderstood_;  // input fields of the record being made
  std::string record_;              // the record being made; its size only grows
  std::string line_;                // the line being converted, as the splitter leaves it
  ValueViews values_;
  CutValues cut_;
};

}  // namespace ac
