// The conversion's name parser against the plain one, on random names built
// from the tables' own entries, initials, punctuation and blanks: every part,
// every name format, the same bytes out.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/parse/name_parser.h"
#include "engine/reference/name_parser_reference.h"
#include "testing/files.h"
#include "util/text.h"

namespace ac {
namespace {

NameTable tableOfLines(const std::string& file) {
  NameTable t;
  size_t at = 0;
  while (at < file.size()) {
    size_t end = file.find('\n', at);
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    t.append(line);
    at = end + 1;
  }
  return t;
}

const char* const kWords[] = {"JOHN", "Mary",  "van",   "Der",    "de",      "la",  "Smith",
                              "St",   "John",  "Jr",    "MR",     "Rev",     "the", "PhD",
                              "M",    "D",     "DR",    "O'Neil", "Lee-Ann", "x",   "and",
                              "&",    "\"Jim", "Big\"", "(Jo)",   "(Jr)",    "(",   ")"};
const char* const kGlue[] = {" ", " ", " ", "  ", ",", ", ", ".", ". ", " ,", " , ", " .", "-", "'", ""};

template <class T, size_t N>
const T& pick(std::mt19937& rng, const T (&items)[N]) {
  return items[rng() % N];
}

std::string randomCase(std::mt19937& rng, std::string s) {
  for (char& c : s) {
    if (rng() % 3 != 0) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// An entry as a list writes it: as the table has it, or without its periods,
// or with periods after its words.
std::string entryAsWritten(std::mt19937& rng, const std::string& entry) {
  std::string s;
  switch (rng() % 4) {
    case 0:
      for (char c : entry)
        if (c != '.') s += c;
      break;
    case 1:
      for (char c : entry) s += c == ' ' ? std::string(". ") : std::string(1, c);
      s += '.';
      break;
    default: s = entry;
  }
  return randomCase(rng, s);
}

const std::string& entryOf(std::mt19937& rng, const NameTable& t) {
  static const std::string kNone = "Q";
  return t.count() == 0 ? kNone : *t.itemAt(static_cast<int>(1 + rng() % t.count()));
}

std::string randomName(std::mt19937& rng, const NameTables& tables) {
  std::string name;
  if (rng() % 8 == 0) name += std::string(1 + rng() % 2, ' ');
  const int tokens = static_cast<int>(rng() % 9);
  for (int i = 0; i < tokens; ++i) {
    if (i > 0) name += pick(rng, kGlue);
    switch (rng() % 9) {
      case 0: name += entryAsWritten(rng, entryOf(rng, tables.salutations)); break;
      case 1: name += entryAsWritten(rng, entryOf(rng, tables.suffixes)); break;
      case 2: name += entryAsWritten(rng, entryOf(rng, tables.separators)); break;
      case 3: name += std::string(1, static_cast<char>('A' + rng() % 26)) + (rng() % 2 ? "." : ""); break;
      case 4: name += pick(rng, kGlue); break;
      case 5:
        if (rng() % 4 == 0) name += '\0';  // a NUL ends a word as a blank does
        break;
      default: name += randomCase(rng, pick(rng, kWords)); break;
    }
  }
  if (rng() % 8 == 0) name += std::string(1 + rng() % 2, ' ');
  if (tables.charset == Charset::kUtf8) {
    // Some capital Latin letters of two bytes (À to Þ, but ×) written small.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
      unsigned char& next = reinterpret_cast<unsigned char&>(name[i + 1]);
      if (static_cast<unsigned char>(name[i]) == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97 &&
          rng() % 2)
        next = static_cast<unsigned char>(next + 0x20);
    }
  }
  return name;
}

// Entries of one to three words from the names' own vocabulary, with periods
// and commas, blanks, duplicates in other spellings, and entries longer than
// most values.
NameTable randomTable(std::mt19937& rng) {
  NameTable t;
  const int n = static_cast<int>(rng() % 14);
  for (int i = 0; i < n; ++i) {
    std::string e;
    switch (rng() % 10) {
      case 0: break;  // a blank record
      case 1: e = std::string(40, 'Z'); break;
      case 2:
        if (t.count() > 0) e = entryAsWritten(rng, entryOf(rng, t));
        break;
      default: {
        const int words = 1 + static_cast<int>(rng() % 3);
        for (int w = 0; w < words; ++w) {
          if (w > 0) e += rng() % 3 == 0 ? "." : " ";
          e += pick(rng, kWords);
          if (rng() % 4 == 0) e += rng() % 2 ? "." : ",";
        }
      }
    }
    t.append(randomCase(rng, e));
  }
  return t;
}

struct DiffCount {
  int values = 0;
  int found[7] = {};  // by part
};

// The names are built so that every part is found often, else agreeing on
// nothing would pass.
void expectEveryPartFound(const DiffCount& count) {
  if (::testing::Test::HasFatalFailure()) return;
  for (int part = 1; part <= 5; ++part) EXPECT_GT(count.found[part], count.values) << "part " << part;
}

// Every part (and two that are none) in every format, the parts of one value
// in a random order, as the conversion meets them: one parser for all values.
// Then parts of the value at random, First Middle Last most often, some asked
// twice and other formats between, through both of the parser's results:
// what it keeps of a value's parts must be what a fresh parse gives.
void compareOn(const NameTables& tables, std::mt19937& rng, int values, DiffCount& count) {
  static const int kFormats[] = {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 3};
  NameParser fast(tables);
  const reference::NameParser plain(tables);
  std::string got, want;
  auto compare = [&](const std::string& value, int part, int format, bool asView) {
    const bool gotFound = reference::parseEitherForm(fast, value, part, format, asView, got);
    const bool wantFound = plain.parse(value, part, format, want);
    ASSERT_EQ(gotFound, wantFound) << "'" << value << "' part " << part << " format " << format;
    ASSERT_EQ(got, want) << "'" << value << "' part " << part << " format " << format;
    count.found[part] += gotFound;
  };
  for (int v = 0; v < values; ++v) {
    const std::string value = randomName(rng, tables);
    for (int format : kFormats) {
      int parts[] = {0, 1, 2, 3, 4, 5, 6};
      std::shuffle(std::begin(parts), std::end(parts), rng);
      for (int part : parts) {
        compare(value, part, format, false);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
    for (int step = 0; step < 10; ++step) {
      const int format = rng() % 2 ? 1 : kFormats[rng() % std::size(kFormats)];
      compare(value, static_cast<int>(rng() % 7), format, rng() % 2 == 0);
      if (::testing::Test::HasFatalFailure()) return;
    }
    ++count.values;
  }
}

TEST(NameParserDiff, BundledTables) {
  const NameTable separators = tableOfLines(testing::exampleFile("SEPARAT.TBL"));
  const NameTable suffixes = tableOfLines(testing::exampleFile("SUFFIXES.TBL"));
  const NameTable salutations = tableOfLines(testing::exampleFile("SALUTAT.TBL"));
  ASSERT_GT(suffixes.count(), 5);
  std::mt19937 rng(15);
  DiffCount count;
  compareOn(NameTables{separators, suffixes, salutations}, rng, 1500, count);
  expectEveryPartFound(count);
}

// A UTF-8 file's names: DOÑA in the table, Doña in the value.
TEST(NameParserDiff, BundledTablesInUtf8) {
  const NameTable separators = tableOfLines(testing::exampleFile("SEPARAT.TBL"));
  const NameTable suffixes = tableOfLines(testing::exampleFile("SUFFIXES.TBL"));
  const NameTable salutations = tableOfLines(testing::exampleFile("SALUTAT_UTF8.TBL"));
  std::mt19937 rng(16);
  DiffCount count;
  compareOn(NameTables{separators, suffixes, salutations, Charset::kUtf8}, rng, 800, count);
  expectEveryPartFound(count);
}

TEST(NameParserDiff, RandomTables) {
  std::mt19937 rng(1015);
  DiffCount count;
  for (int round = 0; round < 40 && !::testing::Test::HasFatalFailure(); ++round) {
    const NameTable separators = randomTable(rng);
    const NameTable suffixes = randomTable(rng);
    const NameTable salutations = randomTable(rng);
    compareOn(NameTables{separators, suffixes, salutations}, rng, 100, count);
  }
  expectEveryPartFound(count);
}

// The formats take words from a run of the value's words instead of a copy
// that eraseWords changes: from any run of its words, after any erases, in
// any order (a gap in the middle too), the run shows what the copy holds, and
// is as long.
TEST(NameParserDiff, AWordRunIsTheCopyItStandsFor) {
  static const char* const kTexts[] = {"", "   ", "A", "  JOHN Q  PUBLIC ", "De La Cruz  Maria   Jr", "x y"};
  std::mt19937 rng(26);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = kTexts[rng() % std::size(kTexts)];
    std::vector<NameText::Span> spans;
    for (size_t at = 0; at < text.size();) {
      if (text[at] == ' ') {
        ++at;
        continue;
      }
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      spans.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(end)});
      at = end;
    }
    // A run of some of its words, as the parser starts from once the words
    // at a name's ends are gone.
    const size_t runEnd = rng() % (spans.size() + 1), runBegin = rng() % (runEnd + 1);
    std::string spill, copy = text;
    eraseWords(copy, static_cast<int>(runEnd) + 1, static_cast<int>(spans.size()));
    eraseWords(copy, 1, static_cast<int>(runBegin));
    NameText run(text, spans, spill, runBegin, runEnd);
    for (int step = 0; step < 3; ++step) {
      const int first = static_cast<int>(rng() % 6), n = static_cast<int>(rng() % 4);
      run.erase(first, n);
      eraseWords(copy, first, n);
      const std::string where = "'" + text + "' step " + std::to_string(step);
      ASSERT_EQ(trimView(run.whole(), 'B', ' '), trimView(copy, 'B', ' ')) << where;
      ASSERT_EQ(run.count(), wordCount(copy)) << where;
      ASSERT_EQ(run.size(), copy.size()) << where;
      for (int w = 0; w <= run.count() + 1; ++w) ASSERT_EQ(run.word(w), wordView(copy, w)) << where;
    }
  }
}

}  // namespace
}  // namespace ac
