// UTF-8 input files: columns, cuts and field names by characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/records.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/input_fields.h"
#include "engine/fields/splitter.h"
#include "testing/stage_input.h"
#include "testing/repeat.h"

namespace ac {
namespace {

using testing::EngineInput;

using testing::repeat;

// Everything here counts UTF-8 characters, not bytes, until a name reaches its template record.
// Lines go through cutColumnarLine or splitDelimitedLine into a ValueList, which this helper
// copies to a plain vector so that a whole result compares at once. Field names take the longer
// way: a scanned file, buildInputFieldList, then encodeInputField and decodeInputField, where the
// limit changes from 20 characters to 20 bytes.
std::vector<std::string> values(const ValueList& list) {
  std::vector<std::string> out;
  for (const std::string& v : list) out.push_back(v);
  return out;
}

TEST(Charset, ColumnsCountCharacters) {
  ColumnList columns;
  columns.append({1, 8});
  columns.append({9, 12});
  columns.append({13, 200});
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> expected;
  };
  // In the first case "Société " fills positions 1 to 8 although it takes 10 bytes, and its
  // trailing blank is dropped from the value. In the third the line ends at position 10, so column
  // two gives only its last letter and column three gives no value at all.
  const Case cases[] = {
      {"accents before a column",
       "Soci\xC3\xA9t\xC3\xA9 N\xC3\xAEmesX",
       {"Soci\xC3\xA9t\xC3\xA9", "N\xC3\xAEme", "sX"}},
      {"an invalid byte is one position and goes through",
       "Caf\xC3\xA9 \xFF"
       "abABCD",
       {"Caf\xC3\xA9 \xFF"
        "ab",
        "ABCD"}},
      {"a line ending inside the second column",
       "\xC3\x89l\xC3\xA9onore \xC3\x89",
       {"\xC3\x89l\xC3\xA9onore", "\xC3\x89"}},
      {"the value's 100 characters split none",
       repeat("\xC3\xA9", 12) + repeat("\xE2\x82\xAC", 150),
       {repeat("\xC3\xA9", 8), repeat("\xC3\xA9", 4), repeat("\xE2\x82\xAC", 100)}},
  };
  // One list serves all the cases, so each cut has to replace the values of the one before.
  ValueList out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cutColumnarLine(c.line, out, columns, Charset::kUtf8);
    EXPECT_EQ(values(out), c.expected);
  }
  // The same bytes in the PC's set are one position each.
  cutColumnarLine("Soci\xC3\xA9t\xC3\xA9 N", out, columns, Charset::kPc);
  // Eight bytes end in the middle of the second é: its C3 closes the first value and its A9 opens
  // the next.
  EXPECT_EQ(values(out), (std::vector<std::string>{"Soci\xC3\xA9t\xC3", "\xA9 N"}));
}

TEST(Charset, DelimitedValuesAreCutAt100Characters) {
  // The quoted value has 150 characters in 300 bytes and the last one is a single character over
  // the limit, so a cut by bytes would fail on both.
  std::string line = "\"" + repeat("\xC3\xA9", 150) + "\",x," + repeat("\xE2\x82\xAC", 101);
  ValueList out;
  ASSERT_EQ(splitDelimitedLine(line, nullptr, out, 1, ',', '"', Charset::kUtf8), Outcome::kDone);
  EXPECT_EQ(values(out),
            (std::vector<std::string>{repeat("\xC3\xA9", 100), "x", repeat("\xE2\x82\xAC", 100)}));
}

TEST(Charset, FieldNamesHold20CharactersAndTheTemplateRecord20Bytes) {
  // Numéro de téléphone portable: 28 characters.
  EngineInput fx("Num\xC3\xA9ro_de_t\xC3\xA9l\xC3\xA9phone_portable,Soci\xC3\xA9t\xC3\xA9\r\nx,y\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  // The separator has to be in the setup before the list is built, as the setup is all that
  // carries it there.
  fx.st.setup.separatorChar = ',';
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 2, 1, 2);
  ASSERT_EQ(fx.st.setup.inputFieldList.count(), 2);
  // Items are numbered from 1. The reference points into the fixture's list, so fx must outlive
  // it.
  const InputField& first = *fx.st.setup.inputFieldList.itemAt(1);
  EXPECT_STREQ(first.name, "Num\xC3\xA9ro_de_t\xC3\xA9l\xC3\xA9phone_");

  struct Case {
    std::string name;
    std::string stored;
  };
  // A letter that does not fit whole is dropped whole: 19 plain letters and an é need 21 bytes, so
  // the é goes and 19 bytes remain. Twenty é need 40 bytes, and ten of them fill the field
  // exactly.
  const Case cases[] = {
      {first.name, "Num\xC3\xA9ro_de_t\xC3\xA9l\xC3\xA9pho"},  // 17 characters in 20 bytes
      {repeat("\xC3\xA9", 20), repeat("\xC3\xA9", 10)},
      {"ABCDEFGHIJKLMNOPQRS\xC3\xA9", "ABCDEFGHIJKLMNOPQRS"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", c.name.c_str());
    uint8_t record[kRecordSize];
    encodeInputField(f, record);
    // The record was not cleared beforehand, so the encoder itself must write the NUL that ends
    // the 21-byte name field.
    EXPECT_EQ(record[20], 0);
    EXPECT_STREQ(decodeInputField(record).name, c.stored.c_str());
  }
}

}  // namespace
}  // namespace ac
