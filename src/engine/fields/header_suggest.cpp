#include "engine/fields/header_suggest.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/records.h"
#include "engine/fields/header_match.h"
#include "engine/fields/line_values.h"
#include "engine/fields/match_rules.h"

namespace ac {

namespace {

bool blank(std::string_view v) { return v.find_first_not_of(' ') == std::string_view::npos; }

class Suggestions {
 public:
  Suggestions(ConversionSetup& setup, const HeaderSample& sample, SuggestQuestions& ask)
      : setup_(setup), sample_(sample), ask_(ask) {}

  SuggestResult run() {
    exactNames();
    preferredNames();
    for (InputField& f : setup_.inputFieldList)
      if (f.matchCount == 0)
        offer(f, HeaderRule::kSynonym, freeTargets(headerTargets(HeaderRule::kSynonym, name(f))));
    addressGroup();
    for (InputField& f : setup_.inputFieldList)
      if (f.matchCount == 0)
        offer(f, HeaderRule::kCompound, freeTargets(headerTargets(HeaderRule::kCompound, name(f))));
    for (const InputField& f : setup_.inputFieldList)
      if (f.matchCount == 0 && !refused_.contains(f.number) && nonBlankCells(f) > 0)
        result_.homeless.push_back(f.number);
    return result_;
  }

 private:
  ConversionSetup& setup_;
  const HeaderSample& sample_;
  SuggestQuestions& ask_;
  SuggestResult result_;
  std::set<int> refused_;  // fields whose format the user would not give

  FieldMatchup* target(int n) { return setup_.matchupList.itemAt(n); }

  std::string_view name(const InputField& f) const {
    const size_t i = static_cast<size_t>(f.number - 1);
    if (f.name[0] != '\0' && i < sample_.names.size() &&
        std::string_view(sample_.names[i]).starts_with(f.name))
      return sample_.names[i];
    return f.name;
  }

  std::vector<int> freeTargets(const std::vector<int>& wanted) {
    std::vector<int> out;
    for (int t : wanted) {
      if (t == kFirstFreeComment) {
        for (int c : target::kComments) {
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

  // Field `f`'s values in the sample, as many as its records hold.
  template <typename Fn>
  void eachValue(const InputField& f, Fn&& fn) const {
    const size_t i = static_cast<size_t>(f.number - 1);
    for (const std::vector<std::string>& record : sample_.records)
      if (i < record.size()) fn(std::string_view(record[i]));
  }

  int nonBlankCells(const InputField& f) const {
    int n = 0;
    eachValue(f, [&](std::string_view v) { n += !blank(v); });
    return n;
  }

  // 12345-6789 or nine digits, blanks around it allowed.
  static bool isZipPlus4(std::string_view v) {
    const size_t begin = v.find_first_not_of(' ');
    if (begin == std::string_view::npos) return false;
    v = v.substr(begin, v.find_last_not_of(' ') - begin + 1);
    auto digitsOnly = [](std::string_view d) {
      return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (v.size() == 9) return digitsOnly(v);
    return v.size() == 10 && v[5] == '-' && digitsOnly(v.substr(0, 5)) && digitsOnly(v.substr(6));
  }

  // A CRM's or a list vendor's ZIP column holds ZIP+4 codes more often than not.
  bool holdsZipPlus4(const InputField& f) const {
    int values = 0, plus4 = 0;
    eachValue(f, [&](std::string_view v) {
      if (blank(v)) return;
      ++values;
      plus4 += isZipPlus4(v);
    });
    return 2 * plus4 > values;
  }

  // Mailing lists put Mr. and Dr. under Title as often as job titles.
  bool holdsSalutations(const InputField& f) {
    int values = 0, salutations = 0;
    eachValue(f, [&](std::string_view v) {
      if (blank(v)) return;
      ++values;
      salutations += ask_.isSalutation(v);
    });
    return 2 * salutations > values;
  }

  // The named target first for every field, then the area codes that phone
  // targets pull along: a field named AREA CODE anywhere in the header keeps its own.
  void exactNames() {
    std::vector<std::pair<InputField*, int>> pulls;
    for (InputField& f : setup_.inputFieldList) {
      if (f.matchCount != 0) continue;
      std::vector<int> named = headerTargets(HeaderRule::kExact, name(f));
      if (named.empty()) continue;
      if (named.back() == target::kTitle && holdsSalutations(f)) named = {target::kSalutation};
      if (offer(f, HeaderRule::kExact, freeTargets({named.back()})) && named.size() == 2)
        pulls.emplace_back(&f, named.front());
    }
    for (auto [f, areaCode] : pulls) {
      FieldMatchup* t = target(areaCode);
      if (!t || t->inputFieldNumber != 0) continue;
      matchField(setup_.inputFieldList, *t, *f);
    }
  }

  // Each phone pair from the first of its names that the header holds.
  void preferredNames() {
    for (const HeaderSynonyms& row : headerSynonymTable()) {
      if (row.rule != HeaderRule::kPreferred) continue;
      bool matched = false;
      for (const char* wanted : row.names) {
        if (!wanted || matched) break;
        if (std::string_view(wanted) == kWorkPhone2Name && !phone2IsWork()) continue;
        for (InputField& f : setup_.inputFieldList) {
          if (f.matchCount != 0 || normaliseHeaderName(name(f)) != wanted) continue;
          if ((matched = offer(f, HeaderRule::kPreferred,
                               freeTargets(headerTargets(HeaderRule::kPreferred, name(f))))))
            break;
        }
      }
    }
  }

  // A web mail export types its second phone in a column of its own.
  bool phone2IsWork() const {
    for (const InputField& f : setup_.inputFieldList) {
      if (normaliseHeaderName(name(f)) != kWorkPhone2Type) continue;
      int values = 0, work = 0;
      eachValue(f, [&](std::string_view v) {
        if (blank(v)) return;
        ++values;
        work += normaliseHeaderName(v) == "WORK";
      });
      return 2 * work > values;
    }
    return false;
  }

  // An export may carry a home, a work and a mailing address: the group that
  // the records fill most is taken, the others stay unmatched.
  void addressGroup() {
    struct Group {
      std::vector<std::pair<InputField*, int>> columns;
      int cells = 0;
      int firstColumn = 0;
    };
    std::vector<Group> groups(kAddressGroups.size());
    int column = 0;
    for (InputField& f : setup_.inputFieldList) {
      ++column;
      if (f.matchCount != 0) continue;
      const AddressColumn c = addressColumn(name(f));
      if (c.group < 0) continue;
      Group& g = groups[static_cast<size_t>(c.group)];
      if (g.columns.empty()) g.firstColumn = column;
      g.columns.emplace_back(&f, c.target);
      g.cells += nonBlankCells(f);
    }
    // On a tie Home, then Mailing, then the group that comes first in the header.
    auto rank = [](size_t group) { return group == 0 ? 0 : group == 3 ? 1 : 2; };
    const Group* best = nullptr;
    size_t bestGroup = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
      const Group& g = groups[i];
      if (g.columns.empty()) continue;
      const bool better =
          !best || g.cells > best->cells ||
          (g.cells == best->cells &&
           (rank(i) < rank(bestGroup) || (rank(i) == rank(bestGroup) && g.firstColumn < best->firstColumn)));
      if (better) {
        best = &g;
        bestGroup = i;
      }
    }
    if (!best) return;
    for (auto [f, t] : best->columns) offer(*f, HeaderRule::kSynonym, freeTargets({t}));
  }

  // Matches `f` to `targets` (all free, of one kind), asking for the field's
  // format where the matchup screen would. False when nothing was matched.
  bool offer(InputField& f, HeaderRule rule, std::vector<int> targets) {
    if (targets.empty()) return false;
    // A compound left with one free target would copy the whole value unparsed.
    if (rule == HeaderRule::kCompound && targets.size() < 2) return false;
    result_.anyName = true;
    const FieldMatchup& first = *target(targets.front());
    bool askFormat = targets.size() >= 2 || first.alwaysAsk == 1;
    int code = 0;
    // ZIP alone would take all ten characters of a ZIP+4 code: ZIP4EXT takes
    // the four, and the one format that reads a bare code needs no popup.
    const bool zipPlus4 = targets.size() == 1 && targets.front() == target::kZip &&
                          target(target::kZip4Ext) && target(target::kZip4Ext)->inputFieldNumber == 0 &&
                          holdsZipPlus4(f);
    if (zipPlus4) {
      targets.push_back(target::kZip4Ext);
      askFormat = false;
      code = ask_.zipPlus4Format();
    }
    if (askFormat) {
      code = ask_.format(f, first.kind);
      if (code == -1) {  // this field's suggestion is dropped, the others stay
        refused_.insert(f.number);
        return false;
      }
    }
    f.kind = first.kind;
    f.formatChosen = askFormat || zipPlus4 ? 1 : 0;
    f.formatCode = static_cast<int16_t>(code);
    for (int t : targets) matchField(setup_.inputFieldList, *target(t), f);
    ++result_.fieldsMatched;
    return true;
  }
};

}  // namespace

std::vector<std::string> headerRecordValues(LineIndex& lines, const ConversionSetup& setup) {
  std::vector<std::string> out;
  LineEntry* e = LineIndexGet(lines, setup.headerRecord);
  if (!e) return out;
  std::string line = ReadLineText(lines, *e);
  ValueViews views;
  // A setup no flow has filled is split, as the conversion reads it.
  if (!valuesOfLine(line, lineRules(setup, lines.charset, LineValues::kSplit), views, setup.headerRecord))
    return out;
  out.assign(views.begin(), views.end());
  if (!out.empty() && setup.commentChar != 0 && !out.front().empty() &&
      static_cast<uint8_t>(out.front()[0]) == setup.commentChar)
    out.front().erase(0, 1);
  return out;
}

std::vector<int> freeComments(const ConversionSetup& setup) {
  std::vector<int> out;
  for (int c : target::kComments) {
    const FieldMatchup* t = setup.matchupList.itemAt(c);
    if (t && t->inputFieldNumber == 0) out.push_back(c);
  }
  return out;
}

std::vector<int> placeInComments(ConversionSetup& setup, const std::vector<int>& fields) {
  std::vector<int> placed;
  const std::vector<int> free = freeComments(setup);
  for (int number : fields) {
    if (placed.size() == free.size()) break;
    InputField* f = setup.inputFieldList.itemAt(number);
    if (!f || f->matchCount != 0) continue;
    matchField(setup.inputFieldList, *setup.matchupList.itemAt(free[placed.size()]), *f);
    placed.push_back(free[placed.size()]);
  }
  return placed;
}

SuggestResult suggestFromHeader(ConversionSetup& setup, const HeaderSample& sample, SuggestQuestions& ask) {
  Suggestions s(setup, sample, ask);
  return s.run();
}

}  // namespace ac
