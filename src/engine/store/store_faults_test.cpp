// Every call the store makes, failed in turn: a rewrite leaves the old store
// or puts in the new one, with its mode and behind its link; a lookup that
// meets a failure never says the template is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "testing/failing_io.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::FailingIo;

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A store in a scratch folder, saved and read through `session`, whose io a
// test replaces.
class StoreFaults : public ::testing::Test {
 public:
  StoreFaults() {
    std::string templ = (fs::temp_directory_path() / "asciiconv-store-faults-XXXXXX").string();
    dir = ::mkdtemp(templ.data());
  }
  ~StoreFaults() override { fs::remove_all(dir); }

  // A delimited template of `fields` input fields, the last matched to target 1.
  bool save(const char* name, int fields) {
    setup = ConversionSetup{};
    buildFreshMatchups(setup.matchupList);
    for (int i = 1; i <= fields; ++i) {
      InputField f;
      std::snprintf(f.name, sizeof f.name, "F%d", i);
      f.number = static_cast<int16_t>(i);
      setup.inputFieldList.append(f);
    }
    setup.matchupList.itemAt(1)->inputFieldNumber = static_cast<int16_t>(fields);
    TemplateEntry e;
    std::strncpy(e.name, name, kTemplateNameMax);
    e.kind = 'D';
    e.fieldCount = static_cast<uint16_t>(fields);
    e.inputFieldCount = static_cast<uint16_t>(fields);
    e.separatorChar = ',';
    return AddTemplate(session, setup, storeDir(), e, 0);
  }
  bool removeFirst() { return DeleteTemplate(session, setup, storeDir(), 1); }

  // Where the program directory names the store: the scratch folder, or a
  // folder beside it whose store is a link to the scratch folder's.
  std::string storeDir() const { return (linked ? dir / "linked" : dir).string(); }
  fs::path store() const { return dir / "MLTEMPLS.DAT"; }
  mode_t mode() const {
    struct stat sb {};
    return ::stat(store().c_str(), &sb) == 0 ? sb.st_mode & 07777 : 0;
  }
  // What a failed rewrite could leave beside the store and its lock.
  std::vector<std::string> strays() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n != "MLTEMPLS.DAT" && n != "MLTEMPLS.LCK" && n != "linked") names.push_back(n);
    }
    return names;
  }

  fs::path dir;
  bool linked = false;
  TemplateSession session;
  ConversionSetup setup;
};

TEST_F(StoreFaults, EveryCallOfARewriteFailedInTurn) {
  struct Case {
    const char* what;
    bool linked;
    int templates;  // in the store before the change
    std::function<bool(StoreFaults&)> change;
  };
  const Case cases[] = {
      {"a template added", false, 2, [](StoreFaults& t) { return t.save("MMM", 4); }},
      {"a template added through a link", true, 2, [](StoreFaults& t) { return t.save("MMM", 4); }},
      {"one of two deleted", false, 2, [](StoreFaults& t) { return t.removeFirst(); }},
      {"the only one deleted", false, 1, [](StoreFaults& t) { return t.removeFirst(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    linked = c.linked;
    // The store as it was, of mode 0640.
    auto prepare = [&] {
      session.io = &systemFileIo();
      fs::remove_all(dir);
      fs::create_directory(dir);
      if (linked) {
        fs::create_directory(dir / "linked");
        fs::create_symlink(store(), dir / "linked" / "MLTEMPLS.DAT");
      }
      ASSERT_TRUE(save("AAA", 2));
      if (c.templates == 2) {
        ASSERT_TRUE(save("ZZZ", 3));
      }
      fs::permissions(store(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
      LoadTemplateDirectory(session, storeDir());
    };
    prepare();
    const std::string oldBytes = bytesOf(store());
    FailingIo counter;
    session.io = &counter;
    ASSERT_TRUE(c.change(*this));
    session.io = &systemFileIo();
    const bool deleted = !fs::exists(store());
    const std::string newBytes = bytesOf(store());
    const long total = counter.calls;
    ASSERT_GT(total, 5);
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE("call " + std::to_string(n));
      prepare();
      FailingIo io;
      io.failAt = n;
      session.io = &io;
      const bool saved = c.change(*this);
      session.io = &systemFileIo();
      ASSERT_TRUE(io.failed());
      if (saved && deleted) {
        EXPECT_FALSE(fs::exists(store()));
      } else {
        EXPECT_EQ(bytesOf(store()), saved ? newBytes : oldBytes);
        EXPECT_EQ(mode(), 0640u);
      }
      if (linked) {
        EXPECT_TRUE(fs::is_symlink(dir / "linked" / "MLTEMPLS.DAT")) << "the link is kept";
      }
      EXPECT_EQ(strays(), std::vector<std::string>{});
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The batch program's lookup: a failed call may make the store unreadable
// (21), never a store without the template (20), nor load other lists.
TEST_F(StoreFaults, EveryCallOfALookupFailedInTurn) {
  ASSERT_TRUE(save("AAA", 2));
  ASSERT_TRUE(save("ZZZ", 3));
  FailingIo counter;
  TemplateSession reader;
  reader.io = &counter;
  ConversionSetup found;
  ASSERT_TRUE(loadTemplateByName(reader, found, storeDir(), "ZZZ").ok());
  ASSERT_EQ(found.inputFieldList.count(), 3);
  const long total = counter.calls;
  ASSERT_GE(total, 4);
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    FailingIo io;
    io.failAt = n;
    TemplateSession failing;
    failing.io = &io;
    ConversionSetup loaded;
    const Result r = loadTemplateByName(failing, loaded, storeDir(), "ZZZ");
    ASSERT_TRUE(io.failed());
    if (r.ok()) {
      EXPECT_EQ(loaded.inputFieldList.count(), 3);
      EXPECT_EQ(loaded.matchupList.itemAt(1)->inputFieldNumber, 3);
    } else {
      EXPECT_EQ(r.outcome, Outcome::kStoreUnreadable) << r.reason;
      EXPECT_EQ(loaded.inputFieldList.count(), 0);
    }
  }
}

}  // namespace
}  // namespace ac
