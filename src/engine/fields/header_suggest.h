// Suggested matches from a header record (F7 on the matchup screen): the
// unmatched fields whose names name a free target are matched to it, by the
// rules of header_match.h, with a look at the first data records where a
// name alone does not tell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/conversion_setup.h"
#include "engine/lines/line_index.h"

namespace ac {

struct SuggestResult {
  int fieldsMatched = 0;
  bool anyName = false;  // some header name named a free target
  // The columns with no home: unmatched fields that hold a value in the
  // sample's records and whose names matched nothing, in header order.
  std::vector<int> homeless;
};

// What the suggestions ask their caller.
class SuggestQuestions {
 public:
  virtual ~SuggestQuestions() = default;
  // The format of `field` for targets of `kind`, as the format popup gives
  // it; -1 leaves that field unmatched.
  virtual int format(const InputField& field, FieldKind kind) = 0;
  // Whether `value` is exactly the words of one Salutations entry.
  virtual bool isSalutation(std::string_view value) = 0;
  // The city/state/ZIP format that reads a value of a ZIP code alone (State
  // ZIPCODE): a column of ZIP+4 codes gets it without the popup.
  virtual int zipPlus4Format() = 0;
};

// What the suggestions read of the file besides the field names.
inline constexpr int kHeaderSampleRecords = 200;
struct HeaderSample {
  // The header record's values in full: a field's name is cut to 20
  // characters, and Address 1 - Extended Address must still be told from
  // Address 1 - Extended. Field names that do not begin them are compared
  // as they are (a template's).
  std::vector<std::string> names;
  // The values of the first data records, one vector a record, field 1 first.
  std::vector<std::vector<std::string>> records;
};

// The header record's values, split or cut by the setup's file kind, its
// comment indicator dropped as the field names drop it; nothing is logged.
// Empty when the line does not split.
std::vector<std::string> headerRecordValues(LineIndex& lines, const ConversionSetup& setup);

// Matches the setup's unmatched fields to free targets; the matches it makes
// are the screen's (kinds and formats included).
SuggestResult suggestFromHeader(ConversionSetup& setup, const HeaderSample& sample, SuggestQuestions& ask);

// The COMMENT targets still free, in the order a free one is taken.
std::vector<int> freeComments(const ConversionSetup& setup);

// Matches `fields` (numbers, in order) to the free COMMENT targets, as many
// as there are; the targets it matched, in order.
std::vector<int> placeInComments(ConversionSetup& setup, const std::vector<int>& fields);

}  // namespace ac
