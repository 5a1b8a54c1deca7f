// The stored file kinds: found by kind and by store byte, and no byte added,
// since older copies of the program stop reading the store at a byte they do
// not know.
#include "engine/core/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace ac {
namespace {

TEST(FileKinds, EachIsFoundByItsKindAndByItsStoreByte) {
  for (const FileKindRow& row : kFileKinds) {
    SCOPED_TRACE(row.menuName);
    EXPECT_EQ(fileKindRow(row.kind), &row);
    EXPECT_EQ(storedKindRow(row.storeByte), &row);
  }
}

TEST(FileKinds, NoStoreByteIsAdded) {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (const FileKindRow* row = storedKindRow(static_cast<char>(b))) bytes += row->storeByte;
  EXPECT_EQ(bytes, "CD");
}

// No template is stored without a kind, so kNone has no row, and whoever
// meets it says how its lines are read.
TEST(FileKinds, ASetupNoFlowHasFilledIsReadAsItsCallerSays) {
  EXPECT_EQ(fileKindRow(FileKind::kNone), nullptr);
  struct Case {
    FileKind kind;
    LineValues none;
    LineValues want;
  };
  const Case cases[] = {
      {FileKind::kNone, LineValues::kSplit, LineValues::kSplit},
      {FileKind::kNone, LineValues::kCut, LineValues::kCut},
      {FileKind::kDelimited, LineValues::kCut, LineValues::kSplit},
      {FileKind::kColumnar, LineValues::kSplit, LineValues::kCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(lineValuesOf(c.kind, c.none), c.want);
  }
}

}  // namespace
}  // namespace ac
