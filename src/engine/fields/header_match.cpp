#include "engine/fields/header_match.h"

#include <cctype>

#include "engine/core/records.h"

namespace ac {

namespace {

constexpr int16_t kAreaCode = 21, kPhone = 22, kWorkAreaCode = 23, kWorkPhone = 24, kFaxAreaCode = 25,
                  kFaxPhone = 26;

using R = HeaderRule;
// Kept short on purpose: a name not listed stays unmatched rather than guessed.
constexpr HeaderSynonyms kSynonyms[] = {
    {R::kSynonym, {1}, {"SURNAME", "LNAME", "FAMILY NAME", "LASTNAME", "LAST"}},
    {R::kSynonym, {2}, {"MIDDLE", "MNAME", "MIDDLE INITIAL", "MIDDLENAME", "MI"}},
    {R::kSynonym, {3}, {"FNAME", "FIRST", "GIVEN NAME", "FIRSTNAME", "FORENAME"}},
    {R::kSynonym, {4}, {"PREFIX", "HONORIFIC"}},
    {R::kSynonym, {5}, {"SUFFIX"}},
    {R::kSynonym, {6}, {"STREET", "ADDRESS", "ADDRESS LINE 1", "ADDRESS1", "ADDR1", "STREET ADDRESS"}},
    {R::kSynonym, {7}, {"ADDRESS LINE 2", "ADDRESS2", "ADDR2"}},
    {R::kSynonym, {8}, {"ADDRESS LINE 3", "ADDRESS3", "ADDR3"}},
    {R::kSynonym, {9}, {"TOWN"}},
    {R::kSynonym, {11}, {"ST", "PROVINCE"}},
    {R::kSynonym, {12}, {"ZIPCODE", "ZIP CODE", "POSTAL CODE", "POSTCODE"}},
    {R::kSynonym, {13}, {"ZIP4", "PLUS4"}},
    {R::kSynonym, {16}, {"JOB TITLE", "POSITION"}},
    {R::kSynonym, {19}, {"ORGANIZATION", "ORGANISATION", "EMPLOYER", "FIRM", "COMPANY NAME"}},
    {R::kSynonym, {kAreaCode, kPhone}, {"TEL", "TELEPHONE", "HOME PHONE", "PHONE NUMBER"}},
    {R::kSynonym, {kWorkAreaCode, kWorkPhone}, {"WORK", "OFFICE PHONE", "BUSINESS PHONE"}},
    {R::kSynonym, {kFaxAreaCode, kFaxPhone}, {"FAX", "FAX NUMBER"}},
    {R::kSynonym, {27}, {"DOB", "BIRTHDATE", "BIRTH DATE", "BIRTHDAY"}},
    {R::kSynonym, {28}, {"SEX"}},
    {R::kSynonym, {kFirstFreeComment}, {"NOTES", "NOTE", "REMARKS", "COMMENT", "COMMENTS"}},
    {R::kCompound, {1, 2, 3, 4, 5}, {"NAME", "FULL NAME", "CONTACT", "CONTACT NAME"}},
    {R::kCompound, {9, 11, 12}, {"CITY STATE ZIP", "CITYSTZIP", "CITY ST ZIP"}},
};

void pushTargets(std::vector<int>& out, const std::array<int16_t, 5>& targets) {
  for (int16_t t : targets)
    if (t != 0) out.push_back(t);
}

}  // namespace

std::span<const HeaderSynonyms> headerSynonymTable() { return kSynonyms; }

std::string normaliseHeaderName(std::string_view name) {
  std::string out;
  bool gap = false;
  for (char c : name) {
    if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '\t') {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out.push_back(' ');
    gap = false;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

std::vector<int> headerTargets(HeaderRule rule, std::string_view name) {
  const std::string n = normaliseHeaderName(name);
  std::vector<int> out;
  if (n.empty()) return out;
  if (rule == HeaderRule::kExact) {
    for (int t = 1; t <= kTargetCount; ++t) {
      if (n != TargetCatalogue[static_cast<size_t>(t - 1)].name) continue;
      // A phone number usually comes with its area code.
      if (t == kPhone || t == kWorkPhone || t == kFaxPhone) out.push_back(t - 1);
      out.push_back(t);
      break;
    }
    return out;
  }
  for (const HeaderSynonyms& row : kSynonyms) {
    if (row.rule != rule) continue;
    for (const char* s : row.names) {
      if (s && n == s) {
        pushTargets(out, row.targets);
        return out;
      }
    }
  }
  return out;
}

std::string describeTargets(std::span<const int16_t> targets) {
  std::vector<std::string> names;
  for (int16_t t : targets) {
    if (t == kFirstFreeComment) names.emplace_back("the first free COMMENT");
    else if (t > 0 && t <= kTargetCount) names.emplace_back(TargetCatalogue[static_cast<size_t>(t - 1)].name);
  }
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace ac
