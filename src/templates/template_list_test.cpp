// The Template Selection list's rows: each template's facts beside its name,
// and the marks that say more templates lie above or below the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "templates/template_screens.h"
#include "templates/test_store.h"
#include "testing/keys.h"

namespace ac {
namespace {

using namespace tmpltest;
using testing::region;

// Rows 4-20, columns 13-66: the bars; the marks stand at columns 68-73.
constexpr int kTop = 4;
constexpr int kBarLeft = 13;
constexpr int kBarWidth = 54;
constexpr int kMarkLeft = 68;

TEST(TemplateList, EachBarEndsWithTheKindTheFieldCountAndTheHeaderRecord) {
  Bench b(currentTestName());
  HandTemplate contacts = delimited("Mail Contacts", 12);
  contacts.headerRecord = 1;
  HandTemplate report = columnar("Quarterly customer export, all regions 4", 123);  // 40 characters
  report.headerRecord = 4;
  HandTemplate cut = delimited("A name of thirty-eight characters, cut", 1);  // 38 characters: whole
  b.storeTemplates({contacts, report, cut});
  b.con.pushKey(key::kEsc);
  TemplateSelection(b.st, 0);
  ASSERT_FALSE(b.con.shots.empty());
  EXPECT_EQ(region(b.con.shots[0], kTop, kBarLeft, 3, kBarWidth),
            (std::vector<std::string>{
                "Mail Contacts                          D     12      1",
                "Quarterly customer export, all region… C    123      4",
                "A name of thirty-eight characters, cut D      1      0",
            }));
}

// The marks follow the view as it scrolls by a row and by a page.
TEST(TemplateList, MarksSayWhereMoreTemplatesLie) {
  Bench b(currentTestName());
  std::vector<HandTemplate> ts;
  for (int i = 1; i <= 20; ++i) ts.push_back(delimited("Template " + std::to_string(i), 1));
  b.storeTemplates(ts);
  std::vector<int> keys(17, key::kDown);  // the 17th Down scrolls the view one row
  keys.insert(keys.end(), {key::kPgDn, key::kPgUp, key::kEsc});
  for (int k : keys) b.con.pushKey(k);
  TemplateSelection(b.st, 0);
  struct Case {
    const char* name;
    size_t shot;
    std::string first, last;  // the marks beside rows 4 and 20
  };
  const Case cases[] = {
      {"first drawn", 0, "      ", "more ↓"},
      {"one row scrolled", 17, "more ↑", "more ↓"},
      {"last page", 18, "more ↑", "      "},
      {"back to the first page", 19, "      ", "more ↓"},
  };
  ASSERT_EQ(b.con.shots.size(), 20u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(region(b.con.shots[c.shot], kTop, kMarkLeft, 1, 6)[0], c.first);
    EXPECT_EQ(region(b.con.shots[c.shot], kTop + 16, kMarkLeft, 1, 6)[0], c.last);
  }
}

TEST(TemplateList, AListThatFitsItsRowsHasNoMarks) {
  Bench b(currentTestName());
  b.storeTemplates({delimited("Alpha", 1), delimited("Beta", 2)});
  b.con.pushKeys({key::kDown, key::kEsc});
  TemplateSelection(b.st, 0);
  for (size_t shot = 0; shot < b.con.shots.size(); ++shot)
    EXPECT_EQ(region(b.con.shots[shot], kTop, kMarkLeft, 17, 6), std::vector<std::string>(17, "      ")) << shot;
}

}  // namespace
}  // namespace ac
