// Saved Template on a file that is not the one it was saved on: the matchup
// screen lists the file's fields, keeps the template's matches by number and
// says on its first status what differs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "delimited/delimited_flow.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using Names = std::vector<std::string>;

struct Saved {
  int32_t headerRecord = 1;
  Names names;
  std::vector<std::pair<int, int>> matches;  // (target, field)
  uint16_t savedOn = 0;
};

class TemplateFitScreens : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runDelimitedFile(st()); }

  void open(const std::string& content) {
    close();
    KeyScriptTest::open(content);
    ASSERT_EQ(fx->scanStatus, 0);
    st().files.logStream = std::tmpfile();
  }
  void close() {
    if (fx && st().files.logStream) std::fclose(st().files.logStream);
    if (fx) st().files.logStream = nullptr;
  }
  void TearDown() override { close(); }

  // `t` as Template Selection loads it: its fields (a matched one with the
  // kind of its target) and its matches.
  void load(const Saved& t) {
    ConversionSetup& setup = st().setup;
    buildFreshMatchups(setup.matchupList);
    int n = 0;
    for (const std::string& name : t.names) {
      InputField f;
      std::snprintf(f.name, sizeof f.name, "%s", name.c_str());
      f.number = static_cast<int16_t>(++n);
      setup.inputFieldList.append(f);
    }
    for (auto [target, field] : t.matches) {
      FieldMatchup* m = setup.matchupList.itemAt(target);
      m->inputFieldNumber = static_cast<int16_t>(field);
      InputField* f = setup.inputFieldList.itemAt(field);
      ++f->matchCount;
      f->kind = m->kind;
      f->formatCode = m->kind == FieldKind::kNonParsed ? 0 : 2;
    }
    TemplateEntry e;
    e.kind = 'D';
    e.separatorChar = ',';
    e.surroundChar = '"';
    e.headerRecord = t.headerRecord;
    e.fieldCount = t.savedOn;
    e.inputFieldCount = static_cast<uint16_t>(t.names.size());
    useTemplate(e);
  }

  int matchOf(int target) { return st().setup.matchupList.itemAt(target)->inputFieldNumber; }
};

// The form accepted as the template fills it: the matchup screen waits.
const std::vector<int> kToMatchup = {key::kCtrlEnter};

TEST_F(TemplateFitScreens, TheFileFieldsWithTheTemplatesMatchesByNumber) {
  const Names nameAddressPhone = {"NAME", "ADDRESS", "PHONE"};
  const std::vector<std::pair<int, int>> toThree = {{target::kLastName, 1}, {target::kPhone, 3}};
  struct Case {
    const char* what;
    std::string file;
    Saved t;
    Names fields;
    std::string status;
    int phoneField;  // where PHONE's match ends up
    int16_t setupChanged;
  };
  const Case cases[] = {
      {"the file it was saved on", "Name,Address,Phone\r\nSmith,1 Elm,555-0142\r\n",
       {.names = nameAddressPhone, .matches = toThree, .savedOn = 3}, {"Name", "Address", "Phone"}, "", 3, 0},
      {"a header name differs", "NAME,E-mail,PHONE\r\nSmith,a@b.c,555-0142\r\n",
       {.names = nameAddressPhone, .matches = toThree, .savedOn = 3}, {"NAME", "E-mail", "PHONE"},
       "Header differs at field 2: 'E-mail', was 'ADDRESS'", 3, 1},
      {"a matched field is gone", "NAME,ADDRESS\r\nSmith,1 Elm\r\n",
       {.names = nameAddressPhone, .matches = toThree, .savedOn = 3}, {"NAME", "ADDRESS"},
       "1 match dropped: its field is gone", 0, 1},
      {"both, joined", "NAME,Mail\r\nSmith,1 Elm\r\n", {.names = nameAddressPhone, .matches = toThree, .savedOn = 3},
       // Cut to the row.
       {"NAME", "Mail"}, "Header differs at field 2: 'Mail', was 'ADDRESS'; 1 match dropped: its field", 0, 1},
      {"an extra column at the end", "NAME,ADDRESS,PHONE,NOTES\r\nSmith,1 Elm,555-0142,x\r\n",
       {.names = nameAddressPhone, .matches = toThree, .savedOn = 3}, {"NAME", "ADDRESS", "PHONE", "NOTES"}, "", 3,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.file);
    load(c.t);
    runDry(kToMatchup);
    EXPECT_EQ(fieldNames(), c.fields);
    // A long status takes the label's room too, and is cut to the row.
    if (c.status.size() > 60) EXPECT_EQ(testing::rowText(con(), 2, 2, 77), c.status);
    else EXPECT_EQ(status(), c.status);
    EXPECT_EQ(matchOf(target::kLastName), 1);
    EXPECT_EQ(matchOf(target::kPhone), c.phoneField);
    EXPECT_EQ(st().templates.setupChanged, c.setupChanged);
    // The kept field keeps the template's kind, format and match count.
    const InputField* phone = st().setup.inputFieldList.itemAt(3);
    if (c.phoneField == 3) {
      EXPECT_EQ(phone->kind, FieldKind::kTelephone);
      EXPECT_EQ(phone->formatCode, 2);
      EXPECT_EQ(phone->matchCount, 1);
    } else if (phone) {
      EXPECT_EQ(phone->matchCount, 0);
    }
  }
}

// Every run of a setup leaves out the lines above the header record.
TEST_F(TemplateFitScreens, TheLinesAboveTheHeaderAreLeftOut) {
  open("Report of 2026-01-04\r\nName,Addr,Note\r\nSmith,1 Elm,x\r\n");
  load({.headerRecord = 2, .names = {"Name", "Addr", "Note"}, .matches = {{target::kLastName, 1}}, .savedOn = 3});
  runDry(kToMatchup);
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(fieldNames(), (Names{"Name", "Addr", "Note"}));
}

// After the box, the setup has no header record and the data starts at line
// 1: the two lines whose quotes pair up are one record, as the batch program
// converts them.
TEST_F(TemplateFitScreens, AHeaderLineThatDoesNotSplit) {
  open("A,\"open\r\nx\",B\r\nSmith,1,2\r\n");
  load({.headerRecord = 2, .names = {"A", "B"}, .matches = {{target::kLastName, 1}}, .savedOn = 3});
  runDry(std::vector<int>{key::kCtrlEnter, 'x'});
  EXPECT_EQ(st().setup.headerRecord, 0);
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{2}));  // joined to line 1
  EXPECT_EQ(fieldNames(), (Names{"FIELD_1", "FIELD_2", "FIELD_3"}));
  EXPECT_EQ(matchOf(target::kLastName), 1);
}

}  // namespace
}  // namespace ac
