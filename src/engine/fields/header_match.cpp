/*
 * Looks up a column name in two steps: the name is brought to one normal form, then compared whole
 * with the catalogue's names or with the table rows of one rule. Address columns build on this: a
 * group prefix is cut off and the rest is looked up as a name of its own. Nothing is kept between
 * calls and no field is matched here, so the caller must check which of the returned targets are
 * still free.
 */
#include "engine/fields/header_match.h"

#include <cctype>

#include "engine/core/records.h"

namespace ac {

namespace {

using namespace target;

using R = HeaderRule;
// Kept short on purpose: a name not listed stays unmatched rather than guessed.
// The names of real exports' columns are here as they normalise: Phone 1 -
// Value is PHONE 1 VALUE.
constexpr HeaderSynonyms kSynonyms[] = {
    // An export often has several phones; the pair takes the best one present.
    {R::kPreferred,
     {kAreaCode, kPhone},
     {"HOME PHONE", "TEL", "TELEPHONE", "PHONE NUMBER", "PRIMARY PHONE", "PHONE 1 VALUE", "MOBILE PHONE"}},
    {R::kPreferred,
     {kWorkAreaCode, kWorkPhone},
     {"BUSINESS PHONE", "WORK", "OFFICE PHONE", "COMPANY MAIN PHONE", kWorkPhone2Name}},
    {R::kPreferred, {kFaxAreaCode, kFaxPhone}, {"BUSINESS FAX", "FAX", "FAX NUMBER", "HOME FAX"}},
    {R::kSynonym, {kLastName}, {"SURNAME", "LNAME", "FAMILY NAME", "LASTNAME", "LAST"}},
    {R::kSynonym, {kMiddleName}, {"MIDDLE", "MNAME", "MIDDLE INITIAL", "MIDDLENAME", "MI"}},
    {R::kSynonym, {kFirstName}, {"FNAME", "FIRST", "GIVEN NAME", "FIRSTNAME", "FORENAME"}},
    {R::kSynonym, {kSalutation}, {"PREFIX", "HONORIFIC", "NAME PREFIX", "SAL"}},
    {R::kSynonym, {kNameSuffix}, {"SUFFIX"}},
    {R::kSynonym,
     {kAddress1},
     {"STREET", "ADDRESS", "ADDRESS LINE 1", "ADDRESS1", "ADDR1", "STREET ADDRESS", "STREET 1"}},
    {R::kSynonym, {kAddress2}, {"ADDRESS LINE 2", "ADDRESS2", "ADDR2", "STREET 2", "EXTENDED ADDRESS"}},
    {R::kSynonym, {kAddress3}, {"ADDRESS LINE 3", "ADDRESS3", "ADDR3", "STREET 3", "PO BOX"}},
    {R::kSynonym, {kCity}, {"TOWN"}},
    {R::kSynonym, {kState}, {"ST", "PROVINCE", "REGION", "STATE/PROVINCE"}},
    {R::kSynonym, {kZip}, {"ZIPCODE", "ZIP CODE", "POSTAL CODE", "POSTCODE", "ZIP/POSTAL CODE"}},
    {R::kSynonym, {kZip4Ext}, {"ZIP4", "PLUS4"}},
    {R::kSynonym, {kTitle}, {"JOB TITLE", "POSITION", "ORGANIZATION TITLE"}},
    {R::kSynonym, {kCountry}, {"COUNTRY/REGION", "COUNTRY OR REGION"}},
    {R::kSynonym,
     {kCompany},
     {"ORGANIZATION", "ORGANISATION", "EMPLOYER", "FIRM", "COMPANY NAME", "ORGANIZATION NAME",
      "ACCOUNT NAME"}},
    {R::kSynonym, {kCarrierRoute}, {"CRRT"}},
    {R::kSynonym, {kDateOfBirth}, {"DOB", "BIRTHDATE", "BIRTH DATE", "BIRTHDAY", "BIRTH", "BORN"}},
    {R::kSynonym, {kGender}, {"SEX"}},
    {R::kSynonym, {kFirstFreeComment}, {"NOTES", "NOTE", "REMARKS", "COMMENT", "COMMENTS"}},
    {R::kCompound,
     {kLastName, kMiddleName, kFirstName, kSalutation, kNameSuffix},
     {"NAME", "FULL NAME", "CONTACT", "CONTACT NAME"}},
    {R::kCompound, {kCity, kState, kZip}, {"CITY STATE ZIP", "CITYSTZIP", "CITY ST ZIP"}},
};

bool isAddressTarget(int t) {
  return t == kAddress1 || t == kAddress2 || t == kAddress3 || t == kCity || t == kState || t == kZip ||
         t == kCountry;
}

// Tests for 0, the padding of a row, and not for a positive number: kFirstFreeComment is -1 and
// has to reach the caller.
void pushTargets(std::vector<int>& out, const std::array<int16_t, 5>& targets) {
  for (int16_t t : targets)
    if (t != 0) out.push_back(t);
}

}  // namespace

std::span<const HeaderSynonyms> headerSynonymTable() { return kSynonyms; }

std::string normaliseHeaderName(std::string_view name) {
  std::string out;
  bool gap = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '(') {
      // DATE OF BIRTH (MM/DD/YYYY): a note on the column, not its name.
      size_t depth = 0, close = i;
      // Finds the parenthesis that closes this one, counting nested ones: in ZIP (US (5)) depth
      // goes 1, 2, 1, 0. If none does, the opening one is kept as an ordinary character.
      for (; close < name.size(); ++close) {
        depth += name[close] == '(';
        if (name[close] == ')' && --depth == 0) break;
      }
      if (close < name.size()) {
        i = close;
        gap = true;
        continue;
      }
    }
    // A separator only sets gap; the blank is written before the next kept character, and not
    // while out is empty. E-Mail_(Home) Address becomes E MAIL ADDRESS.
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
      if (const int16_t areaCode = areaCodeOf(t)) out.push_back(areaCode);
      // The named target goes last: callers take it with back(), and its area code, when there are
      // two, with front().
      out.push_back(t);
      break;
    }
    return out;
  }
  for (const HeaderSynonyms& row : kSynonyms) {
    if (row.rule != rule) continue;
    for (const char* s : row.names) {
      if (s && n == s) {
        // The first row that lists the name ends the search, so a name put in two rows of one rule
        // gives only the first row's targets.
        pushTargets(out, row.targets);
        return out;
      }
    }
  }
  return out;
}

AddressColumn addressColumn(std::string_view name) {
  const std::string n = normaliseHeaderName(name);
  for (size_t g = 0; g < kAddressGroups.size(); ++g) {
    const std::string_view prefix = kAddressGroups[g];
    // The length test comes first, so that n[prefix.size()] is in range and rest is not empty.
    // Address 1 - City is ADDRESS 1 CITY here: the prefix takes 9 characters and rest is CITY.
    if (n.size() <= prefix.size() + 1 || n.compare(0, prefix.size(), prefix) != 0 || n[prefix.size()] != ' ')
      continue;
    const std::string_view rest = std::string_view(n).substr(prefix.size() + 1);
    std::vector<int> t = headerTargets(HeaderRule::kExact, rest);
    if (t.empty()) t = headerTargets(HeaderRule::kSynonym, rest);
    // A phone with its area code gives two targets and fails the size test, so HOME PHONE is no
    // address column.
    if (t.size() == 1 && isAddressTarget(t.front())) return {static_cast<int>(g), t.front()};
  }
  return {};
}

bool namesATarget(std::string_view name) {
  // The rules compare whole names, so a prefixed one such as HOME STREET, which no row lists, is
  // found only here.
  if (addressColumn(name).group >= 0) return true;
  for (HeaderRule rule :
       {HeaderRule::kExact, HeaderRule::kPreferred, HeaderRule::kSynonym, HeaderRule::kCompound})
    if (!headerTargets(rule, name).empty()) return true;
  return false;
}

std::string describeTargets(std::span<const int16_t> targets) {
  std::vector<std::string> names;
  for (int16_t t : targets) {
    if (t == kFirstFreeComment) names.emplace_back("the first free COMMENT");
    else if (const TargetDef* d = findTarget(TargetCatalogue, t)) names.emplace_back(d->name);
  }
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // Commas go between the names, and before the last: three names read A, B and C.
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace ac
