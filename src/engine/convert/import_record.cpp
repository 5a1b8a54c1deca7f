/*
 * Puts the setup's matchups in import field order, then answers from that order how many fields a
 * record has and where each takes its value. lastMatchedTarget and recordTargets both go through
 * importMatchups, so they agree on the matchup a field uses. The other functions pick the lines
 * that take part and prepare log line ends and value views.
 */
#include "engine/convert/import_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/import_layout.h"

namespace ac {

namespace {

// The setup's matchup of each import field, null for a target it lacks.
std::array<const FieldMatchup*, kImportFieldCount> importMatchups(const ConversionSetup& setup) {
  std::array<const FieldMatchup*, kTargetCount + 1> byTarget{};
  // The first matchup of a target wins; later duplicates and numbers outside 1 to kTargetCount are
  // ignored.
  for (const FieldMatchup& m : setup.matchupList)
    if (m.targetNumber >= 1 && m.targetNumber <= kTargetCount &&
        !byTarget[static_cast<size_t>(m.targetNumber)])
      byTarget[static_cast<size_t>(m.targetNumber)] = &m;
  std::array<const FieldMatchup*, kImportFieldCount> fields{};
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = byTarget[static_cast<size_t>(kImportLayout[i])];
  return fields;
}

}  // namespace

int lastMatchedTarget(const ConversionSetup& setup) {
  const auto fields = importMatchups(setup);
  int n = 0;
  // Gaps count too: with only fields 1 and 3 matched, n ends as 3.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] && fields[i]->inputFieldNumber != 0) n = static_cast<int>(i) + 1;
  return n;
}

bool takesLine(const ConversionSetup& setup, int32_t number, const LineEntry* e) {
  return e && number != setup.headerRecord && !e->skip;
}

bool isColumnarComment(std::string_view line, uint8_t comment) {
  return comment != 0 && !line.empty() && static_cast<uint8_t>(line[0]) == comment;
}

std::vector<Target> recordTargets(const ConversionSetup& setup, int fieldCount) {
  const auto fields = importMatchups(setup);
  std::vector<Target> targets;
  for (int i = 0; i < std::min(fieldCount, kImportFieldCount); ++i) {
    FieldMatchup m;
    if (fields[static_cast<size_t>(i)]) m = *fields[static_cast<size_t>(i)];
    else m.targetNumber = kImportLayout[static_cast<size_t>(i)];
    // Without an input field, hasField stays false and RecordMaker passes any value on unparsed.
    const InputField* f = m.inputFieldNumber > 0 ? setup.inputFieldList.itemAt(m.inputFieldNumber) : nullptr;
    targets.push_back({m, f ? *f : InputField{}, f != nullptr});
  }
  return targets;
}

std::vector<std::string> logFieldEnds(const ConversionSetup& setup) {
  std::vector<std::string> ends;
  if (setup.headerRecord <= 0) return ends;
  for (const InputField& f : setup.inputFieldList) {
    if (f.number <= 0 || f.name[0] == '\0') continue;
    // Numbers passed over get a bare line end: if only field 3 is named, entries 0 to 2 hold just
    // that.
    if (ends.size() <= static_cast<size_t>(f.number)) ends.resize(f.number + 1u, "\n");
    ends[static_cast<size_t>(f.number)]
        .assign(" (")
        .append(f.name, ::strnlen(f.name, sizeof f.name))
        .append(")\n");
  }
  return ends;
}

// The views point into the strings of `values`, which must outlive them unchanged.
ValueViews viewsOf(const ValueList& values) {
  ValueViews views;
  for (const std::string& v : values) views.push_back(v);
  return views;
}

}  // namespace ac
