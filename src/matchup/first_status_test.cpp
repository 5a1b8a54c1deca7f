// The matchup screen's first status: the notices that apply, in one row.
#include "matchup/first_status.h"

#include <gtest/gtest.h>

#include <string>

namespace ac {
namespace {

TEST(FirstStatus, NoticesJoinedAndCutToTheRow) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"none apply", firstStatus({"", ""}, 77, Charset::kPc), ""},
      {"one", firstStatus({"", "1 match dropped: its field is gone"}, 77, Charset::kPc),
       "1 match dropped: its field is gone"},
      {"in their order", firstStatus({"2 lines refused", "", "1 match dropped"}, 77, Charset::kPc),
       "2 lines refused; 1 match dropped"},
      {"cut to the row", firstStatus({"abcdef", "ghij"}, 8, Charset::kPc), "abcdef; "},
      // A UTF-8 name is cut between characters, not inside one.
      {"cut between characters", firstStatus({"Header differs at field 1: 'Zo\xC3\xAB'"}, 31, Charset::kUtf8),
       "Header differs at field 1: 'Zo\xC3\xAB"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
  EXPECT_EQ(headerDiffersText(53, "Mailing Zip/Postal C", "Business Postal Code"),
            "Header differs at field 53: 'Mailing Zip/Postal C', was 'Business Postal Code'");
}

}  // namespace
}  // namespace ac
