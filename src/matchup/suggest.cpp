// Suggested matches (F7 on the matchup screen): fields whose header name
// names a target are matched to it, by the rules of engine/header_match.h.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/records.h"
#include "engine/fields/header_match.h"
#include "engine/fields/match_rules.h"
#include "matchup/matchup.h"
#include "state/program_state.h"

namespace ac {

namespace {

class Suggestions {
 public:
  explicit Suggestions(ProgramState& state) : st(state) {}

  SuggestResult run() {
    exactNames();
    for (HeaderRule rule : {HeaderRule::kSynonym, HeaderRule::kCompound})
      for (InputField& f : st.setup.inputFieldList)
        if (f.matchCount == 0) offer(f, rule, freeTargets(headerTargets(rule, f.name)));
    return result;
  }

 private:
  ProgramState& st;
  SuggestResult result;

  FieldMatchup* target(int n) { return st.setup.matchupList.itemAt(n); }

  std::vector<int> freeTargets(const std::vector<int>& wanted) {
    std::vector<int> out;
    for (int t : wanted) {
      if (t == kFirstFreeComment) {
        for (int c = target::kFirstComment; c <= target::kLastComment; ++c) {
          if (target(c) && target(c)->inputFieldNumber == 0) {
            out.push_back(c);
            break;
          }
        }
      } else if (target(t) && target(t)->inputFieldNumber == 0) {
        out.push_back(t);
      }
    }
    return out;
  }

  // The named target first for every field, then the area codes that phone
  // targets pull along: a field named AREA CODE anywhere in the header keeps its own.
  void exactNames() {
    std::vector<std::pair<InputField*, int>> pulls;
    for (InputField& f : st.setup.inputFieldList) {
      if (f.matchCount != 0) continue;
      std::vector<int> named = headerTargets(HeaderRule::kExact, f.name);
      if (named.empty()) continue;
      if (offer(f, HeaderRule::kExact, freeTargets({named.back()})) && named.size() == 2)
        pulls.emplace_back(&f, named.front());
    }
    for (auto [f, areaCode] : pulls) {
      FieldMatchup* t = target(areaCode);
      if (!t || t->inputFieldNumber != 0) continue;
      matchField(st.setup.inputFieldList, *t, *f);
    }
  }

  // Matches `f` to `targets` (all free, of one kind), asking for the field's
  // format where the matchup screen would. False when nothing was matched.
  bool offer(InputField& f, HeaderRule rule, const std::vector<int>& targets) {
    if (targets.empty()) return false;
    // A compound left with one free target would copy the whole value unparsed.
    if (rule == HeaderRule::kCompound && targets.size() < 2) return false;
    result.anyName = true;
    const FieldMatchup& first = *target(targets.front());
    const bool ask = targets.size() >= 2 || first.alwaysAsk == 1;
    int code = 0;
    if (ask) {
      code = formatPopup(st, first.kind, std::string("The format of ") + f.name);
      if (code == -1) return false;  // this field's suggestion is dropped, the others stay
    }
    f.kind = first.kind;
    f.formatChosen = ask ? 1 : 0;
    f.formatCode = static_cast<int16_t>(code);
    for (int t : targets) matchField(st.setup.inputFieldList, *target(t), f);
    ++result.fieldsMatched;
    return true;
  }
};

}  // namespace

SuggestResult suggestMatches(ProgramState& st) {
  Suggestions s(st);
  return s.run();
}

}  // namespace ac
