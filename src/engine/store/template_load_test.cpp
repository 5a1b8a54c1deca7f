// Loading a template: into the whole catalogue, whatever the store's layout
// holds, and what a load that cannot be done returns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "testing/files.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

void le16(std::string& s, size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void le32(std::string& s, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A version-1 store of one delimited template "Plus" of two input fields,
// LAST NAME from field 1 and PHONE from field 2, written from the layout:
// header, 64-byte entry, the 43 matchup records, the input field records.
std::string versionOneStore() {
  const int fields = 2;
  std::string s(8, '\0');
  le16(s, 0, 1);
  le16(s, 2, 0xFF00);
  le32(s, 4, 1);
  std::string e(64, '\0');
  le32(e, 0, 0xFFFFFFFFu);
  le32(e, 4, 8);
  le32(e, 8, 1);  // header record
  le16(e, 12, 64 + 43 * 32 + fields * 32);
  le16(e, 14, fields);
  le16(e, 16, fields);
  e.replace(18, 4, "Plus");
  e[59] = 'D';
  e[60] = '*';
  e[61] = ',';
  e[62] = '"';
  s += e;
  for (int t = 1; t <= 43; ++t) {
    const TargetDef& d = TargetCatalogue[static_cast<size_t>(t - 1)];
    std::string r(32, '\0');
    r.replace(0, std::string(d.name).size(), d.name);
    le16(r, 22, static_cast<unsigned>(t));
    le16(r, 24, t == target::kLastName ? 1 : t == target::kPhone ? 2 : 0);
    le16(r, 26, static_cast<unsigned>(d.kind));
    le16(r, 28, static_cast<unsigned>(d.part));
    le16(r, 30, static_cast<unsigned>(d.alwaysAsk));
    s += r;
  }
  for (int n = 1; n <= fields; ++n) {
    std::string r(32, '\0');
    r.replace(0, 4, n == 1 ? "NAME" : "TEL.");
    le16(r, 24, static_cast<unsigned>(n));
    le16(r, 26, 1);  // match count
    s += r;
  }
  return s;
}

class TemplateLoad : public ::testing::Test {
 protected:
  TemplateLoad() {
    std::string templ = (fs::temp_directory_path() / "asciiconv-load-XXXXXX").string();
    dir = ::mkdtemp(templ.data());
  }
  ~TemplateLoad() override { fs::remove_all(dir); }

  fs::path store() const { return fs::path(dir) / kStoreFileName; }

  std::string dir;
  TemplateSession session;
  ConversionSetup setup;
};

TEST_F(TemplateLoad, ATargetTheStoreDoesNotHoldLoadsUnmatchedAndTheResaveKeepsVersionOne) {
  std::vector<TargetDef> plus(TargetCatalogue.begin(), TargetCatalogue.end());
  plus.push_back({.number = kTargetCount + 1,
                  .name = "MOBILE PHONE",
                  .kind = FieldKind::kTelephone,
                  .part = part::kNumber,
                  .alwaysAsk = 1});
  const std::string stored = versionOneStore();
  writeFile(store(), stored);
  LoadTemplateDirectory(session, dir);

  const Result r = LoadTemplate(session, setup, dir, 1, TemplatePart::kAll, plus);
  ASSERT_TRUE(r.ok()) << r.reason;
  const int16_t mobile = static_cast<int16_t>(plus.size());
  ASSERT_EQ(setup.matchupList.count(), mobile);
  const FieldMatchup& added = *setup.matchupList.itemAt(mobile);
  EXPECT_STREQ(added.targetName, "MOBILE PHONE");
  EXPECT_EQ(added.targetNumber, mobile);
  EXPECT_EQ(added.inputFieldNumber, 0);
  EXPECT_EQ(added.kind, FieldKind::kTelephone);
  EXPECT_EQ(setup.matchupList.itemAt(target::kLastName)->inputFieldNumber, 1);
  EXPECT_EQ(setup.matchupList.itemAt(target::kPhone)->inputFieldNumber, 2);
  EXPECT_EQ(setup.inputFieldList.count(), 2);

  // Saved again in place of itself, the template keeps the 43 records of its layout.
  ASSERT_TRUE(AddTemplate(session, setup, dir, *session.templateDirectory.itemAt(1), 1, plus));
  EXPECT_EQ(readFile(store()), stored);
}

// A load that cannot be done says why and leaves the lists and the template
// in use as they were.
TEST_F(TemplateLoad, AFailedLoadSaysWhyAndChangesNothing) {
  struct Case {
    const char* what;
    void (*after)(const fs::path& store);  // what happens to the store once its directory is read
    int n;
    Outcome outcome;
  } cases[] = {
      {"no such number", [](const fs::path&) {}, 2, Outcome::kTemplateMissing},
      {"store removed", [](const fs::path& p) { fs::remove(p); }, 1, Outcome::kTemplateMissing},
      {"template removed",
       [](const fs::path& p) {
         std::string other = versionOneStore();
         other.replace(8 + 18, 4, "Else");
         writeFile(p, other);
       },
       1, Outcome::kTemplateMissing},
      {"store not a file",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       1, Outcome::kStoreUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(store());
    writeFile(store(), versionOneStore());
    LoadTemplateDirectory(session, dir);
    c.after(store());
    buildFreshMatchups(setup.matchupList);
    setup.inputFieldList.destroy();
    const Result r = LoadTemplate(session, setup, dir, c.n, TemplatePart::kAll);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(setup.matchupList.itemAt(target::kLastName)->inputFieldNumber, 0);
    EXPECT_TRUE(setup.inputFieldList.empty());
    EXPECT_EQ(session.templateLoaded, 0);
  }
}

}  // namespace
}  // namespace ac
