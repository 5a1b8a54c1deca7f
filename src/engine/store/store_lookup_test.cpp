// A template found by name through one open of the store, as the batch
// program finds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/store.h"

namespace ac {
namespace {

namespace fs = std::filesystem;

class StoreLookup : public ::testing::Test {
 protected:
  StoreLookup() {
    std::string templ = (fs::temp_directory_path() / "asciiconv-lookup-XXXXXX").string();
    dir = ::mkdtemp(templ.data());
  }
  ~StoreLookup() override { fs::remove_all(dir); }

  // A delimited template of `fields` input fields, the first matched to target 1.
  void save(const char* name, int fields) {
    ConversionSetup saved;
    buildFreshMatchups(saved.matchupList);
    for (int i = 1; i <= fields; ++i) {
      InputField f;
      std::snprintf(f.name, sizeof f.name, "F%d", i);
      f.number = static_cast<int16_t>(i);
      saved.inputFieldList.append(f);
    }
    saved.matchupList.itemAt(1)->inputFieldNumber = 1;
    TemplateEntry e;
    std::strncpy(e.name, name, kTemplateNameMax);
    e.kind = 'D';
    e.fieldCount = static_cast<uint16_t>(fields);
    e.inputFieldCount = static_cast<uint16_t>(fields);
    e.separatorChar = ',';
    ASSERT_TRUE(AddTemplate(session, saved, dir, e, 0));
  }

  Result find(const char* name) { return loadTemplateByName(found, setup, dir, name); }
  std::string store() const { return (fs::path(dir) / "MLTEMPLS.DAT").string(); }

  std::string dir;
  TemplateSession session;  // the one that saves
  TemplateSession found;    // the one that looks up
  ConversionSetup setup;
};

TEST_F(StoreLookup, NoStoreIsAnEmptyOne) {
  EXPECT_EQ(find("Monthly").outcome, Outcome::kTemplateMissing);
  EXPECT_EQ(exitCode(Outcome::kTemplateMissing), 20);
  EXPECT_TRUE(readStoreDirectory(found, dir).ok());
}

TEST_F(StoreLookup, LettersAToZCompareWithoutCase) {
  save("Monthly", 2);
  save("\x82t\x82", 3);  // "été" in code page 437
  Result r = find("MONTHLY");
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(found.templateLoaded, 1);
  EXPECT_STREQ(found.templateDirectory.itemAt(found.selectedTemplate)->name, "Monthly");
  EXPECT_EQ(setup.inputFieldList.count(), 2);
  EXPECT_EQ(setup.matchupList.itemAt(1)->inputFieldNumber, 1);

  EXPECT_TRUE(find("\x82T\x82").ok());
  // Only A to Z fold: É (0x90) is not é (0x82).
  EXPECT_EQ(find("\x90t\x82").outcome, Outcome::kTemplateMissing);
}

TEST_F(StoreLookup, AStoreThatCannotBeReadIs21) {
  save("Kept", 2);
  save("Lost", 3);
  std::string bytes;
  {
    std::ifstream in(store(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Cut inside the second template: the first is still whole.
  std::ofstream(store(), std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 10);
  EXPECT_TRUE(find("Kept").ok());
  Result lost = find("Lost");
  EXPECT_EQ(lost.outcome, Outcome::kStoreUnreadable);
  EXPECT_EQ(exitCode(lost.outcome), 21);

  std::ofstream(store(), std::ios::binary | std::ios::trunc) << "not a store";
  EXPECT_EQ(find("Kept").outcome, Outcome::kStoreUnreadable);
  EXPECT_EQ(readStoreDirectory(found, dir).outcome, Outcome::kStoreUnreadable);
  // The screens offer nothing from it and say nothing.
  LoadTemplateDirectory(found, dir);
  EXPECT_TRUE(found.templateDirectory.empty());
}

// A store written elsewhere may hold two records of one name (A to Z in
// another case). Every step finds a template by its name, so the directory
// offers the first alone: otherwise a load by number would give the last,
// the batch program the first, and a delete would take both.
TEST_F(StoreLookup, OnlyTheFirstOfANameIsOffered) {
  save("Alpha", 2);
  save("Beta", 3);
  std::string bytes;
  {
    std::ifstream in(store(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The second entry's name, after the header, the first record and the
  // entry's 18 bytes of counts and positions.
  const size_t second = 8 + templateRecordSize(*session.templateDirectory.itemAt(1)) + 18;
  ASSERT_EQ(bytes.substr(second, 5), std::string("Beta") + '\0');
  bytes.replace(second, 5, "ALPHA");
  std::ofstream(store(), std::ios::binary | std::ios::trunc) << bytes;

  ASSERT_TRUE(readStoreDirectory(found, dir).ok());
  ASSERT_EQ(found.templateDirectory.count(), 1);
  ASSERT_TRUE(LoadTemplate(found, setup, dir, 1, TemplatePart::kAll).ok());
  EXPECT_EQ(setup.inputFieldList.count(), 2);
  ASSERT_TRUE(find("alpha").ok());
  EXPECT_EQ(setup.inputFieldList.count(), 2);

  ASSERT_TRUE(DeleteTemplate(found, setup, dir, 1));
  LoadTemplateDirectory(found, dir);
  EXPECT_TRUE(found.templateDirectory.empty());
}

}  // namespace
}  // namespace ac
