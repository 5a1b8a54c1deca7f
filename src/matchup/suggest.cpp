// Suggested matches (F7 on the matchup screen): the engine's suggestions from
// the header names, with the screen's format popups and the file's first data
// records.
#include <string>

#include "engine/convert/preview_values.h"
#include "engine/fields/header_suggest.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/salutation_value.h"
#include "matchup/matchup.h"
#include "state/program_state.h"
#include "state/run_stop.h"

namespace ac {

namespace {

class ScreenQuestions final : public SuggestQuestions {
 public:
  explicit ScreenQuestions(ProgramState& st) : st_(st) {}
  int format(const InputField& field, FieldKind kind) override {
    return formatPopup(st_, kind, std::string("The format of ") + field.name);
  }
  bool isSalutation(std::string_view value) override {
    return isSalutationValue(value, st_.files.salutations, st_.files.lineIndex.charset);
  }
  int zipPlus4Format() override { return format::kStateZip; }

 private:
  ProgramState& st_;
};

// The header in full and the first data records as the conversion takes them.
HeaderSample firstRecords(ProgramState& st) {
  HeaderSample sample;
  sample.names = headerRecordValues(st.files.lineIndex, st.setup);
  stopOnLineIndexFault(st, st.setup.headerRecord);
  ValueList values;
  for (int32_t n = 1;
       n <= st.files.lineIndex.lineCount && sample.records.size() < static_cast<size_t>(kHeaderSampleRecords);
       ++n) {
    const bool taken = lineValues(st.files.lineIndex, st.setup, n, values);
    stopOnLineIndexFault(st, n);
    if (!taken) continue;
    std::vector<std::string>& record = sample.records.emplace_back();
    for (const std::string& v : values) record.push_back(v);
  }
  return sample;
}

}  // namespace

SuggestResult suggestMatches(ProgramState& st) {
  ScreenQuestions questions(st);
  return suggestFromHeader(st.setup, firstRecords(st), questions);
}

}  // namespace ac
