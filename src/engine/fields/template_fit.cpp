/*
 * Judges a loaded template against a scanned file and words the first mismatch found as one
 * clause. templateMisfit sends files whose values are cut at columns to columnarMisfit and the
 * rest to delimitedMisfit. With a header record, both compare the stored names with the header's.
 * Without one, both sample data lines through visitSampleLines, one tallying fields per record,
 * the other testing lines against the column starts. Where there is nothing to judge by, such as
 * no usable sample line, the template counts as fitting.
 */
#include "engine/fields/template_fit.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/charset.h"
#include "engine/fields/header_names.h"
#include "engine/fields/line_values.h"
#include "util/text.h"

namespace ac {

namespace {

std::string fields(long n) { return countText(static_cast<unsigned long long>(n), " field", " fields"); }

// firstDifferentName gives a 1-based position, 0 for no difference, so the position must lie
// within both lists for the two lookups below to hold.
std::optional<std::string> namesDiffer(const std::vector<std::string>& file, const ConversionSetup& setup,
                                       const char* what) {
  const std::vector<std::string> stored = namesOf(setup.inputFieldList);
  const int n = firstDifferentName(file, stored);
  if (n == 0) return std::nullopt;
  const size_t at = static_cast<size_t>(n - 1);
  return std::string(what) + " " + std::to_string(n) + " is '" + escapeControls(file[at]) + "' in the file and '" +
         escapeControls(stored[at]) + "' in the template";
}

// The data lines the rules without a header record look at: not passed over
// and, with a comment indicator, not starting with it.
template <typename Visit>
void visitSampleLines(LineIndex& lines, uint8_t comment, Visit visit) {
  int seen = 0;
  std::string text;
  // The limit counts lines the visitor accepts, not lines read, so passed-over, comment and
  // refused lines do not use up the sample.
  for (int32_t n = 1; n <= lines.lineCount && seen < kFitSampleLines; ++n) {
    LineEntry* e = LineIndexGet(lines, n);
    if (!e || e->skip != 0) continue;
    const std::string& line = ReadLineText(lines, *e, &text);
    // An indicator of 0 or a blank means there are no comment lines. The cast keeps bytes above
    // 127 comparable with the unsigned indicator where char is signed.
    if (comment != 0 && comment != ' ' && !line.empty() && static_cast<uint8_t>(line[0]) == comment) continue;
    if (visit(line)) ++seen;
  }
}

std::optional<std::string> delimitedMisfit(LineIndex& lines, const ConversionSetup& setup,
                                           const TemplateEntry& e) {
  const int reach = lastMatchedField(setup);
  if (setup.headerRecord > 0) {
    const std::vector<std::string> names = headerFieldNames(lines, setup, setup.headerRecord);
    if (auto differ = namesDiffer(names, setup, "field")) return differ;
    // Names can agree and the header still be too short: two names that match pass the check
    // above, but a match on field 3 has no field to read.
    if (reach > static_cast<int>(names.size()))
      return "the file's header has " + fields(static_cast<long>(names.size())) +
             "; the template's matches reach field " + std::to_string(reach);
    return std::nullopt;
  }
  // The most common field count of the data records; a tie goes to the larger.
  std::map<size_t, long> counts;
  const LineRules rules = lineRules(setup, lines.charset, LineValues::kSplit);
  std::string scratch;
  ValueViews values;
  visitSampleLines(lines, setup.commentChar, [&](const std::string& line) {
    scratch = line;
    if (!valuesOfLine(scratch, rules, values, 0) || values.empty()) return false;
    ++counts[values.size()];
    return true;
  });
  if (counts.empty()) return std::nullopt;  // the pass says why nothing converts
  size_t most = 0;
  long mostSeen = 0;
  // The map runs from the smallest field count up, so >= lets a later, larger count win a tie: two
  // records of 1 field and two of 3 give 3.
  for (const auto& [count, seen] : counts)
    if (seen >= mostSeen) most = count, mostSeen = seen;
  if (reach > static_cast<int>(most))
    return "the file's records have " + fields(static_cast<long>(most)) +
           "; the template's matches reach field " + std::to_string(reach);
  // Fewer fields than the template was saved on is no misfit here, as long as the matches stay
  // within them.
  if (most > e.fieldCount)
    return "the file's records have " + fields(static_cast<long>(most)) + "; the template was saved on at most " +
           groupedCount(e.fieldCount);
  return std::nullopt;
}

// Whether the character before 1-based position `start` is a blank (or past
// the line's end).
bool blankBefore(const std::string& line, int start, Charset cs) {
  // For start 11, nine characters precede the tenth, and charBytes turns that count into a byte
  // offset. `start` must be at least 2, or the subtraction wraps when made unsigned.
  const size_t at = charBytes(line, static_cast<size_t>(start - 2), cs);
  return at >= line.size() || line[at] == ' ';
}

std::optional<std::string> columnarMisfit(LineIndex& lines, const ConversionSetup& setup) {
  if (setup.columnList.count() == 0) return std::nullopt;
  if (setup.headerRecord > 0) return namesDiffer(headerFieldNames(lines, setup, setup.headerRecord), setup, "column");

  int lastIndex = 0, lastStart = 0, index = 0;
  std::vector<int> starts;
  for (const ColumnDef& c : setup.columnList) {
    // The columns need not be in order of position, so the rightmost start is searched for; its
    // list index goes into the message.
    if (c.first > lastStart) lastStart = c.first, lastIndex = index;
    // A column at position 1 has no character before it to test.
    if (c.first > 1) starts.push_back(c.first);
    ++index;
  }
  long seen = 0, reaching = 0, across = 0;
  visitSampleLines(lines, setup.commentChar, [&](const std::string& line) {
    ++seen;
    if (static_cast<int>(charCount(line, lines.charset)) >= lastStart) ++reaching;
    const auto inside = std::count_if(starts.begin(), starts.end(),
                                      [&](int s) { return !blankBefore(line, s, lines.charset); });
    // A line is across when more than half the starts cut into text: both of two, or two of three.
    if (!starts.empty() && 2 * static_cast<size_t>(inside) > starts.size()) ++across;
    return true;
  });
  if (seen == 0) return std::nullopt;
  // One line long enough is sufficient, since short lines may just leave their last columns empty.
  if (reaching == 0)
    return "the file's lines end before the template's column " + std::to_string(lastIndex + 1) +
           " at position " + std::to_string(lastStart);
  if (2 * across > seen)
    return "the file's values run across the template's columns on " + groupedCount(across) + " of the first " +
           groupedCount(seen) + " lines";
  return std::nullopt;
}

}  // namespace

int lastMatchedField(const ConversionSetup& setup) {
  int last = 0;
  for (const FieldMatchup& m : setup.matchupList) last = std::max(last, static_cast<int>(m.inputFieldNumber));
  return last;
}

std::optional<std::string> templateMisfit(LineIndex& lines, const ConversionSetup& setup,
                                          const TemplateEntry& e) {
  if (lineValuesOf(setup.fileKind, LineValues::kSplit) == LineValues::kCut) return columnarMisfit(lines, setup);
  return delimitedMisfit(lines, setup, e);
}

}  // namespace ac
