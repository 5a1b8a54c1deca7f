// The template store against files built byte by byte from its layout.
#include "templates/store_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "templates/template_screens.h"
#include "templates/test_store.h"
#include "testing/failing_io.h"
#include "testing/keys.h"
#include "util/interrupt.h"

namespace ac {
namespace {

using namespace tmpltest;
using testing::kErrorTone;

// The tests look for this text on the console, so a change of wording in store_session.cpp has to
// be made here too.
const char kWriteFailed[] = "Template store could not be written.  Press any key to continue.";

// Records follow the 8-byte header without gaps, so a template's place is 8 plus the sizes before
// it. With delimited templates of 5 and 3 fields in front, 1600 and 1536 bytes long, index 0 gives
// 8, index 1 gives 1608 and index 2 gives 3144.
uint32_t offsetOf(const std::vector<HandTemplate>& ts, size_t i) {
  uint32_t at = 8;
  for (size_t k = 0; k < i; ++k) at += recordSize(ts[k]);
  return at;
}

// Runs `body` in a child process and returns its exit status; the body's
// result is the child's exit code (0 = as expected).
int inChild(const std::function<int()>& body) {
  // The child has its own copy of memory and its own limits, signal settings and user id, so what
  // the body does to them ends with it. Files on disk are shared, and the parent can check them
  // afterwards. Leaving by _exit keeps the child from running the test program's exit handlers.
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      // An exception, such as that of a key script run dry, must not carry the child on into the
      // remaining tests.
      code = 98;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by a signal is told apart from a returned code: SIGTERM, number 15, gives 115, above the
  // codes the bodies here return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(TemplateStore, FirstSaveWritesHeaderEntryAndDataAsLaidOut) {
  struct Case {
    const char* what;
    HandTemplate setup;
    uint32_t recordSize;
  } cases[] = {
      {"delimited, 5 input fields", delimited("Mailing list", 5), 1600},
      {"columnar, 6 columns and 6 input fields", columnar("Columns", 6), 1656},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b(currentTestName() + c.setup.name.substr(0, 3));
    ASSERT_FALSE(fs::exists(b.storePath()));
    b.save(c.setup);
    // The literal sizes check the helper itself: 64 bytes of entry, 1376 of fixed size and 32 for
    // each of five input fields make 1600; with six fields and six columns of 4 bytes it is 64 +
    // 1376 + 192 + 24 = 1656.
    ASSERT_EQ(recordSize(c.setup), c.recordSize);
    EXPECT_EQ(readFile(b.storePath()), storeHeader(1) + record(c.setup, 8));
    EXPECT_TRUE(b.strayFiles().empty());
    ASSERT_EQ(b.st.templates.templateDirectory.count(), 1);
    EXPECT_EQ(b.st.templates.templateDirectory.peekFirst()->filePosition, 8u);
    EXPECT_EQ(b.st.templates.templateDirectory.peekFirst()->recordSize, c.recordSize);
    EXPECT_EQ(b.st.templates.storeHeader.templateCount, 1u);
  }
}

// Two cases pin down how bytes compare. '[' is 0x5B, so it sorts before "A" only if letters fold
// to lower case, 'a' being 0x61; folding to upper case would turn the result round. 0x84 sorts
// after 'z' only if bytes count as unsigned.
TEST(TemplateStore, NamesCompareWithoutCaseOfAToZOnly) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Alpha", "ALPHA", 0}, {"alpha", "beta", -1}, {"Gamma", "beta", 1},
      {"ab", "abc", -1},     {"", "a", -1},         {"[", "A", -1},  // '[' lies between Z and a
      {"\x84", "z", 1},      {"\x8E", "\x84", 1},                    // only A-Z fold: 0x8E stays above 0x84
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    int r = compareTemplateNames(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

// The new name starts with a small letter on purpose: by plain byte values "beta" would come after
// "Gamma", and only the comparison without case puts it between the two.
TEST(TemplateStore, NewTemplateGoesInAtItsPlaceByName) {
  Bench b(currentTestName());
  HandTemplate alpha = delimited("Alpha", 2), gamma = delimited("Gamma", 3), beta = columnar("beta", 4);
  writeFile(b.storePath(), store({alpha, gamma}));
  LoadTemplateDirectory(b.st);
  b.save(beta);
  EXPECT_EQ(directoryNames(b.st), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
  EXPECT_EQ(readFile(b.storePath()), store({alpha, beta, gamma}));
}

TEST(TemplateStore, ReplacingKeepsTheCountAndDropsTheOldData) {
  Bench b(currentTestName());
  HandTemplate alpha = delimited("Alpha", 2), gamma = delimited("Gamma", 3);
  writeFile(b.storePath(), store({alpha, gamma}));
  LoadTemplateDirectory(b.st);
  // The replacement differs in kind and size as well as in spelling: 1620 bytes take the place of
  // 1504, so Gamma's record has to move from offset 1512 to 1628 with its data unchanged.
  HandTemplate renamed = columnar("ALPHA", 5);
  b.save(renamed, 1);
  EXPECT_EQ(readFile(b.storePath()), store({renamed, gamma}));
  EXPECT_EQ(b.st.templates.storeHeader.templateCount, 2u);
}

TEST(TemplateStore, DeletingTheOnlyTemplateRemovesTheFile) {
  Bench b(currentTestName());
  writeFile(b.storePath(), store({delimited("Only", 2)}));
  LoadTemplateDirectory(b.st);
  // The template is loaded first so that the delete has a loaded flag to clear; otherwise the
  // check for 0 below would prove nothing.
  LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, 1, TemplatePart::kAll);
  ASSERT_EQ(b.st.templates.templateLoaded, 1);
  DeleteTemplate(b.st, 1);
  EXPECT_FALSE(fs::exists(b.storePath()));
  EXPECT_TRUE(b.strayFiles().empty());
  EXPECT_EQ(b.st.templates.templateLoaded, 0);
  EXPECT_TRUE(b.st.templates.templateDirectory.empty());
  EXPECT_EQ(b.st.templates.storeHeader.templateCount, 0u);
}

TEST(TemplateStore, PositionsAfterARewriteFindEveryTemplateAgain) {
  Bench b(currentTestName());
  std::vector<HandTemplate> ts = {delimited("A", 5), columnar("B", 3), delimited("C", 7)};
  writeFile(b.storePath(), store(ts));
  LoadTemplateDirectory(b.st);
  DeleteTemplate(b.st, 1);
  HandTemplate bb = delimited("BB", 1);
  b.save(bb);
  // Order by name puts BB between the two that stay. B moves from 1608 to 8, BB starts at 1556 and
  // C moves from 3156 to 3028, so a position kept from before either rewrite would miss its
  // record.
  std::vector<HandTemplate> now = {ts[1], bb, ts[2]};
  ASSERT_EQ(readFile(b.storePath()), store(now));
  // No fresh directory read: the positions in memory must already be the new ones.
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(now[static_cast<size_t>(i - 1)].name);
    EXPECT_EQ(b.st.templates.templateDirectory.itemAt(i)->filePosition,
              offsetOf(now, static_cast<size_t>(i - 1)));
    // Cleared each time, so that the 1 checked below can come only from this load.
    b.st.templates.templateLoaded = 0;
    LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, i, TemplatePart::kAll);
    EXPECT_EQ(b.st.templates.templateLoaded, 1);
    EXPECT_EQ(b.st.templates.selectedTemplate, i);
    EXPECT_EQ(describeLists(b.st), describeTemplate(now[static_cast<size_t>(i - 1)]));
    EXPECT_EQ(columnsOf(b.st), now[static_cast<size_t>(i - 1)].columns);
  }
}

TEST(TemplateStore, AForeignHeaderOffersNothingAndOneSaveWritesAValidStore) {
  struct Case {
    unsigned version, mark;
  } cases[] = {{2, 0xFF00}, {1, 0x00FF}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.mark));
    Bench b(currentTestName() + std::to_string(c.version) + std::to_string(c.mark));
    // The record behind the header is a whole one, so the header alone is the reason that nothing
    // is offered. Reading must leave the file as it is; the save then starts a store without
    // "Old".
    std::string foreign = storeHeader(1, c.version, c.mark) + record(delimited("Old", 2), 8);
    writeFile(b.storePath(), foreign);
    LoadTemplateDirectory(b.st);
    EXPECT_TRUE(b.st.templates.templateDirectory.empty());
    EXPECT_EQ(readFile(b.storePath()), foreign);
    HandTemplate fresh = delimited("New", 3);
    b.save(fresh);
    EXPECT_EQ(readFile(b.storePath()), store({fresh}));
  }
}

TEST(TemplateStore, EachPartReplacesOnlyItsLists) {
  HandTemplate stored = columnar("Cols", 6);
  HandTemplate inUse = delimited("InUse", 3);
  // A delimited setup has no columns of its own; these give the test something to tell kept
  // columns from emptied ones.
  inUse.columns = {{2, 4}};
  struct Case {
    TemplatePart part;
    bool matchups, columns, loaded;
  } cases[] = {{TemplatePart::kAll, true, true, true},
               {TemplatePart::kColumns, false, true, false},
               {TemplatePart::kMatchups, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("part " + std::to_string(static_cast<int>(c.part)));
    Bench b(currentTestName() + std::to_string(static_cast<int>(c.part)));
    writeFile(b.storePath(), store({stored}));
    LoadTemplateDirectory(b.st);
    useSetup(b.st, inUse);
    LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, 1, c.part);
    EXPECT_EQ(describeLists(b.st), describeTemplate(c.matchups ? stored : inUse));
    EXPECT_EQ(columnsOf(b.st), (c.columns ? stored : inUse).columns);
    // Only a full load makes the stored template the one in use; taking over one part leaves the
    // flag at 0.
    EXPECT_EQ(b.st.templates.templateLoaded, c.loaded ? 1 : 0);
  }
}

TEST(TemplateStore, ADelimitedTemplateEmptiesTheColumnsOnAFullLoad) {
  Bench b(currentTestName());
  writeFile(b.storePath(), store({delimited("D", 2)}));
  LoadTemplateDirectory(b.st);
  // Stands for a column left over from earlier work, which a template without columns must not
  // inherit.
  b.st.setup.columnList.append(ColumnDef{1, 5});
  LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, 1, TemplatePart::kAll);
  EXPECT_TRUE(b.st.setup.columnList.empty());
}

// ---- instances sharing one store ----

// Another instance on the program directory of a Bench.
struct Instance {
  // The directory is read once, here. What other instances write later is not in this one's
  // memory, and the shared tests depend on that lag.
  explicit Instance(const fs::path& dir) : st(con) {
    st.screen.setup();
    st.files.programPath = dir.string();
    LoadTemplateDirectory(st);
  }
  bool save(const HandTemplate& t, int replace = 0) {
    // The entry carries the template's name and the setup its lists, so the setup has to be filled
    // before AddTemplate writes the record.
    useSetup(st, t);
    return AddTemplate(st, entryFor(t), replace);
  }
  // Declared before st because members are built in this order and destroyed in reverse: the
  // screen inside st is constructed on this console.
  ShotConsole con;
  ProgramState st;
};

// Whether template n of `st` loads as `t`.
bool loadsAs(ProgramState& st, int n, const HandTemplate& t) {
  // Clearing the flag first makes a load that finds nothing return false even if a template was
  // loaded before. A successful call replaces the lists in st.setup.
  st.templates.templateLoaded = 0;
  LoadTemplate(st.templates, st.setup, st.files.programPath, n, TemplatePart::kAll);
  return st.templates.templateLoaded == 1 && describeLists(st) == describeTemplate(t) &&
         columnsOf(st) == t.columns;
}

// P and Q both read the store holding MMM; P saves AAA, then Q saves ZZZ.
// Q's rewrite must keep AAA and copy MMM's own data, not what lies where MMM
// used to be; loads, replaces and deletes go by name in the store as it is.
TEST(TemplateStoreShared, EachInstanceKeepsWhatTheOtherSavedMeanwhile) {
  Bench p(currentTestName());
  HandTemplate mmm = columnar("MMM", 4), aaa = delimited("AAA", 2), zzz = delimited("ZZZ", 3);
  p.storeTemplates({mmm});
  Instance q(p.dir.path);
  ASSERT_TRUE(p.save(aaa));
  // Q read MMM at offset 8, where P's save has since put AAA with its 1504 bytes; MMM now starts
  // at 1512. Copying from the remembered place would store AAA's bytes under MMM's name.
  ASSERT_TRUE(q.save(zzz));
  EXPECT_EQ(readFile(p.storePath()), store({aaa, mmm, zzz}));
  EXPECT_EQ(directoryNames(q.st), (std::vector<std::string>{"AAA", "MMM", "ZZZ"}));
  EXPECT_TRUE(loadsAs(q.st, 2, mmm));

  // P still believes MMM is template 2 at offset 8: it loads MMM all the same.
  ASSERT_EQ(directoryNames(p.st), (std::vector<std::string>{"AAA", "MMM"}));
  EXPECT_TRUE(loadsAs(p.st, 2, mmm));
  // P replaces AAA (its number 1) while Q deletes MMM (its number 2).
  HandTemplate aaa2 = columnar("aaa", 2);
  ASSERT_TRUE(DeleteTemplate(q.st, 2));
  ASSERT_TRUE(p.save(aaa2, 1));
  EXPECT_EQ(readFile(p.storePath()), store({aaa2, zzz}));
  // The save also brought P's directory up to date: MMM, deleted by Q, is gone, and ZZZ, which P
  // had not listed before, is there.
  EXPECT_EQ(directoryNames(p.st), (std::vector<std::string>{"aaa", "ZZZ"}));
  // A third instance deletes ZZZ; Q's directory still names it, so loading
  // it finds nothing and leaves the lists alone.
  Instance r(p.dir.path);
  ASSERT_TRUE(DeleteTemplate(r.st, 2));
  EXPECT_EQ(readFile(p.storePath()), store({aaa2}));
  HandTemplate inUse = delimited("InUse", 1);
  useSetup(q.st, inUse);
  // Q still spells the first name "AAA" although the store now says "aaa". The last load below
  // finds it all the same, because names compare without case.
  EXPECT_EQ(directoryNames(q.st), (std::vector<std::string>{"AAA", "ZZZ"}));
  q.st.templates.templateLoaded = 0;
  LoadTemplate(q.st.templates, q.st.setup, q.st.files.programPath, 2, TemplatePart::kAll);
  EXPECT_EQ(q.st.templates.templateLoaded, 0);
  EXPECT_EQ(describeLists(q.st), describeTemplate(inUse));
  EXPECT_TRUE(loadsAs(q.st, 1, aaa2));
  EXPECT_TRUE(p.strayFiles().empty());
}

// Several instances save at one moment, each a template of its own: every one
// of them is in the store afterwards, and each was told its save worked.
TEST(TemplateStoreShared, ConcurrentSavesKeepEveryTemplate) {
  Bench b(currentTestName());
  HandTemplate first = delimited("First", 3);
  b.storeTemplates({first});
  constexpr int kInstances = 8;
  // Index 0 is in the store already, and child i saves index i + 1. The new templates have from 1
  // to 8 input fields, no two the same number, so data stored under a wrong name would show.
  std::vector<HandTemplate> saved = {first};
  for (int i = 0; i < kInstances; ++i)
    saved.push_back(i % 2 ? columnar("C" + std::to_string(i), i + 1)
                          : delimited("D" + std::to_string(i), i + 1));
  // The pipe is the starting gate: each child reads the store, then blocks until the parent writes
  // one byte for it.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kInstances; ++i) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      int code = 98;  // a failed save waits for a key that never comes
      try {
        Instance me(b.dir.path);
        char go;
        // End of file means that the parent went away without opening the gate. The child closed
        // its own writing end above so that it does not itself keep the pipe open.
        if (::read(gate[0], &go, 1) != 1) ::_exit(90);
        bool ok = me.save(saved[static_cast<size_t>(i + 1)]);
        // No tone may have sounded either: a failed save beeps before it waits for its key.
        code = ok && me.con.tones().empty() ? 0 : 1;
      } catch (...) {
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  // Every instance has read the store before any saves.
  ::usleep(100000);
  ASSERT_EQ(::write(gate[1], std::string(kInstances, 'g').data(), kInstances), kInstances);
  ::close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "instance " << pid;
  }
  LoadTemplateDirectory(b.st);
  ASSERT_EQ(b.st.templates.templateDirectory.count(), kInstances + 1);
  for (int n = 1; n <= kInstances + 1; ++n) {
    // The directory is ordered by name, not by who saved first, so each entry is paired with its
    // template by name.
    std::string name = b.st.templates.templateDirectory.itemAt(n)->name;
    SCOPED_TRACE(name);
    for (const HandTemplate& t : saved) {
      if (t.name == name) {
        EXPECT_TRUE(loadsAs(b.st, n, t));
      }
    }
  }
  EXPECT_TRUE(b.strayFiles().empty());
}

// A store shared through a symbolic link stays a link: its target is
// rewritten, with the temporary file and the lock beside the target.
TEST(TemplateStoreShared, AStoreThatIsALinkHasItsTargetRewritten) {
  struct Case {
    const char* what;
    bool relative;
    bool targetThere;
  } cases[] = {
      {"absolute link", false, true}, {"relative link", true, true}, {"link to no store yet", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b(currentTestName() + std::to_string(c.relative) + std::to_string(c.targetThere));
    fs::path shared = b.dir / "shared";
    fs::create_directory(shared);
    fs::path target = shared / "MLTEMPLS.DAT";
    HandTemplate old = delimited("Old", 2), added = columnar("New", 3);
    std::vector<HandTemplate> expected = {added};
    if (c.targetThere) {
      writeFile(target, store({old}));
      // "New" sorts before "Old", so the added template is number 1 whether or not the target
      // existed.
      expected.push_back(old);
    }
    // A relative link counts from the directory that holds it, not from the working directory, so
    // the rewrite has to resolve it from there to reach the target.
    fs::create_symlink(c.relative ? fs::path("shared/MLTEMPLS.DAT") : target, b.storePath());
    LoadTemplateDirectory(b.st);
    ASSERT_TRUE(b.save(added));
    // Renaming a new file onto the link's own path would leave a plain file here and the shared
    // target unchanged.
    EXPECT_TRUE(fs::is_symlink(b.storePath()));
    EXPECT_EQ(readFile(target), store(expected));
    // With the lock beside the target, instances that reach one store through different links meet
    // at the same lock.
    EXPECT_TRUE(fs::exists(shared / "MLTEMPLS.LCK"));
    EXPECT_TRUE(b.strayFiles().empty());
    EXPECT_TRUE(strayFilesIn(shared).empty());
    EXPECT_TRUE(loadsAs(b.st, 1, added));
  }
}

TEST(TemplateStoreShared, ARewriteKeepsTheStoresPermissions) {
  Bench b(currentTestName());
  b.storeTemplates({delimited("A", 1)});
  // Mode 0664 is not what a new file gets under the common umask 022, which gives 0644, so the
  // check holds only if the rewrite carries the mode over.
  fs::permissions(b.storePath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read);
  const fs::perms before = fs::status(b.storePath()).permissions();
  ASSERT_TRUE(b.save(delimited("B", 1)));
  EXPECT_EQ(fs::status(b.storePath()).permissions(), before);
}

// ---- faults ----

TEST(TemplateStoreFaults, AWriteFailingPartWayLeavesTheOldStoreByteForByte) {
  Bench b(currentTestName());
  std::string old = store({delimited("A", 5), delimited("B", 5)});
  writeFile(b.storePath(), old);
  // Runs in a child because the hard limit is lowered too, and an ordinary process cannot raise it
  // again. SIGXFSZ is ignored so that a write past 2000 bytes returns an error instead of killing
  // the child. The old store, 3208 bytes, was written before the limit applied.
  int code = inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      2000, 2000
    };  // the new store would be 4 808 bytes
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    LoadTemplateDirectory(b.st);
    // Answers the box that reports the failure. Type-ahead is off, so flushKeys leaves the key in
    // the script; that none is left below shows that the box waited for it.
    b.con.pushKey(' ');
    b.save(delimited("C", 5));
    if (directoryNames(b.st) != std::vector<std::string>{"A", "B"}) return 2;
    if (b.con.tones() != std::vector<VirtualConsole::Tone>{kErrorTone}) return 3;
    if (!b.shown(kWriteFailed) || b.con.keysLeft() != 0) return 4;
    // Memory still describes the old file: its templates load.
    LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, 2, TemplatePart::kAll);
    return b.st.templates.templateLoaded == 1 && describeLists(b.st) == describeTemplate(delimited("B", 5))
               ? 0
               : 5;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(b.storePath()), old);
  EXPECT_TRUE(b.strayFiles().empty());
}

// The checks of a store the user may not write; as root the child gives up
// its rights first, or every permission would be granted.
int asUnprivileged(const std::function<int()>& body) {
  return inChild([&] {
    // The group goes first, since a process that has given up root may no longer change it. A
    // child that cannot drop its rights returns 97 without running the body.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 97;
    return body();
  });
}

TEST(TemplateStoreFaults, AStoreTheUserMayNotWriteIsOfferedButNotReplaced) {
  Bench b(currentTestName());
  // The directory is open to everyone, so a temporary file could be made and renamed over the
  // store in spite of the store's own mode. The refusal therefore has to come from a look at the
  // store itself.
  fs::permissions(b.dir.path, fs::perms::all);
  std::string old = store({delimited("Kept", 2)});
  writeFile(b.storePath(), old);
  fs::permissions(b.storePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  int code = asUnprivileged([&] {
    LoadTemplateDirectory(b.st);
    if (directoryNames(b.st) != std::vector<std::string>{"Kept"}) return 1;
    // One key for the box of the failed save, one for that of the failed delete.
    b.con.pushKeys({' ', ' '});
    b.save(delimited("New", 3));
    if (directoryNames(b.st) != std::vector<std::string>{"Kept"} || !b.shown(kWriteFailed)) return 2;
    DeleteTemplate(b.st, 1);
    if (directoryNames(b.st) != std::vector<std::string>{"Kept"} || b.con.keysLeft() != 0) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(b.storePath()), old);
  EXPECT_TRUE(b.strayFiles().empty());
}

// Each rewrite makes a temporary file of its own, so a file or a link left
// under an older fixed name is neither used, followed nor removed.
TEST(TemplateStoreFaults, AFileOrLinkUnderAnOldTemporaryNameIsLeftAlone) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a stale file");
    Bench b(currentTestName() + (link ? "link" : "file"));
    fs::path victim = b.dir / "victim.txt", old = b.dir / "MLTEMPLS.@@@";
    writeFile(victim, "keep me");
    if (link) {
      fs::create_symlink(victim, old);
    } else {
      // Longer than the new store, which takes 8 + 2 * 1504 = 3016 bytes, so a rewrite that used
      // this file without emptying it would leave a tail of x behind.
      writeFile(old, std::string(5000, 'x'));
    }
    HandTemplate kept = delimited("Kept", 2), t = delimited("T", 2);
    b.storeTemplates({kept});
    b.save(t);
    EXPECT_EQ(readFile(b.storePath()), store({kept, t}));
    EXPECT_TRUE(b.con.tones().empty());
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(fs::is_symlink(old), link);
    // Read through the link this is the victim's text, so a write that followed the link would
    // show here as well.
    EXPECT_EQ(readFile(old), link ? "keep me" : std::string(5000, 'x'));
    EXPECT_TRUE(b.strayFiles("MLTEMPLS.@@@").empty());
  }
}

TEST(TemplateStoreFaults, ASetupTooLargeForARecordIsRefused) {
  Bench b(currentTestName());
  std::string old = store({delimited("Kept", 2)});
  writeFile(b.storePath(), old);
  LoadTemplateDirectory(b.st);
  b.con.pushKey(' ');
  // The sum, 68 640, does not fit the entry's 16-bit size field; cut to 16 bits it would read
  // 3104, and the next record would be looked for in the middle of this one.
  b.save(delimited("Huge", 2100));  // 64 + 1376 + 67 200 bytes
  EXPECT_TRUE(b.shown(kWriteFailed));
  EXPECT_EQ(directoryNames(b.st), std::vector<std::string>{"Kept"});
  EXPECT_EQ(readFile(b.storePath()), old);
}

TEST(TemplateStoreFaults, ABrokenStoreOffersItsWholeEntriesAndIsRewrittenOnlyOnASave) {
  std::vector<HandTemplate> ts = {delimited("A", 5), delimited("B", 3), columnar("C", 4)};
  const std::string good = store(ts);
  // The records start at 8, 1608 and 3144, and the whole store is 4728 bytes long.
  const size_t b2 = offsetOf(ts, 1), c3 = offsetOf(ts, 2);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    // The next record is found through the size of the one before, so a bad size or a cut ends the
    // list there: A alone, not A and C. Where the size holds and only the contents are wrong, that
    // entry is left out and the reading goes on to C.
    std::vector<std::string> offered;
  } cases[] = {
      {"cut inside the third record", [&](std::string& s) { s.resize(c3 + 100); }, {"A", "B"}},
      {"cut inside the second entry", [&](std::string& s) { s.resize(b2 + 30); }, {"A"}},
      {"cut inside the header", [](std::string& s) { s.resize(5); }, {}},
      {"second recordSize too small",
       [&](std::string& s) { le16(s, b2 + 12, recordSize(ts[1]) - 32); },
       {"A"}},
      {"second recordSize zero", [&](std::string& s) { le16(s, b2 + 12, 0); }, {"A"}},
      {"third counts beyond the file",
       [&](std::string& s) {
         // Count and size are changed together, 1000 fields of 32 bytes being the 32 000, so the
         // entry agrees with itself. Only the file's length shows the damage: 33 456 bytes from
         // offset 3144 do not fit into 4728.
         le16(s, c3 + 16, 1000);
         le16(s, c3 + 12, 64 + 1376 + 32000 + 16);
       },
       {"A", "B"}},
      {"count beyond the records", [](std::string& s) { le32(s, 4, 0xFFFFFFFFu); }, {"A", "B", "C"}},
      {"a match beyond the input fields", [&](std::string& s) { le16(s, b2 + 64 + 24, 4); }, {"A", "C"}},
      {"a target out of order", [&](std::string& s) { le16(s, b2 + 64 + 32 + 22, 7); }, {"A", "C"}},
      {"a column that ends before it begins", [&](std::string& s) { le16(s, s.size() - 2, 0); }, {"A", "B"}},
      {"an unknown kind", [&](std::string& s) { s[c3 + 59] = 'X'; }, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b(currentTestName());
    std::string broken = good;
    c.damage(broken);
    writeFile(b.storePath(), broken);
    LoadTemplateDirectory(b.st);
    ASSERT_EQ(directoryNames(b.st), c.offered);
    // The count in memory is that of the entries offered, even where the header on disk claims
    // 0xFFFFFFFF.
    EXPECT_EQ(b.st.templates.storeHeader.templateCount, c.offered.size());
    std::vector<HandTemplate> kept;
    for (int i = 1; i <= static_cast<int>(c.offered.size()); ++i) {
      for (const HandTemplate& t : ts)
        if (t.name == c.offered[static_cast<size_t>(i - 1)]) kept.push_back(t);
      b.st.templates.templateLoaded = 0;
      LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, i, TemplatePart::kAll);
      EXPECT_EQ(b.st.templates.templateLoaded, 1);
      EXPECT_EQ(describeLists(b.st), describeTemplate(kept.back()));
    }
    // Neither reading the directory nor loading from it may repair the file.
    EXPECT_EQ(readFile(b.storePath()), broken);

    HandTemplate added = delimited("D", 1);
    b.save(added);
    // "D" sorts behind A, B and C, so appending keeps the expected order. The damaged entries are
    // gone from the new store.
    kept.push_back(added);
    EXPECT_EQ(readFile(b.storePath()), store(kept));
  }
}

TEST(TemplateStoreFaults, AStoreChangedUnderneathLeavesTheListsAlone) {
  Bench b(currentTestName());
  HandTemplate stored = delimited("A", 5);
  writeFile(b.storePath(), store({stored}));
  LoadTemplateDirectory(b.st);
  HandTemplate inUse = delimited("InUse", 2);
  useSetup(b.st, inUse);
  // The first 500 bytes still hold the header and the whole entry, which ends at 72, but not all
  // of its 1600-byte record. The load has to notice this before it touches the lists in use.
  writeFile(b.storePath(), store({stored}).substr(0, 500));
  LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, 1, TemplatePart::kAll);
  EXPECT_EQ(b.st.templates.templateLoaded, 0);
  EXPECT_EQ(describeLists(b.st), describeTemplate(inUse));
}

// Every read and write of a store rewrite made to fail in turn: the store is
// the old one or the new one byte for byte, the result says which, and no
// temporary file is left.
TEST(TemplateStoreFaults, EveryCallOfARewriteFailedInTurn) {
  struct Change {
    const char* name;
    // The changes call the functions that take the pieces, not those that take ProgramState: the
    // latter would show a box after each failure and wait for a key.
    std::function<bool(Bench&)> apply;
  };
  const std::vector<HandTemplate> old = {delimited("AAA", 3), columnar("ZZZ", 2)};
  const Change changes[] = {
      {"a new template",
       [](Bench& b) {
         useSetup(b.st, delimited("MMM", 4));
         return AddTemplate(b.st.templates, b.st.setup, b.st.files.programPath, entryFor(delimited("MMM", 4)),
                            0);
       }},
      {"one replaced",
       [](Bench& b) {
         useSetup(b.st, delimited("AAA", 6));
         return AddTemplate(b.st.templates, b.st.setup, b.st.files.programPath, entryFor(delimited("AAA", 6)),
                            1);
       }},
      {"one deleted",
       [](Bench& b) { return DeleteTemplate(b.st.templates, b.st.setup, b.st.files.programPath, 2); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Bench b(currentTestName());
    const std::string oldBytes = store(old);
    b.storeTemplates(old);
    // A first run without a failure counts the calls and yields the bytes of the new store,
    // against which the failing runs are measured.
    testing::FailingIo counter;
    b.st.templates.io = &counter;
    ASSERT_TRUE(c.apply(b));
    const std::string newBytes = readFile(b.storePath());
    ASSERT_NE(newBytes, oldBytes);
    const long total = counter.calls;
    // Guards the loop below: with hardly any call going through io, it would pass without testing
    // a rewrite.
    ASSERT_GT(total, 5);
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE("call " + std::to_string(n));
      // The old store is put back through the real file access, so that this work is neither
      // counted nor made to fail.
      b.st.templates.io = &systemFileIo();
      b.storeTemplates(old);
      testing::FailingIo io;
      io.failAt = n;
      b.st.templates.io = &io;
      const bool saved = c.apply(b);
      // io lives only for this round, so the state must let go of it before the round ends, also
      // when the test returns early below.
      b.st.templates.io = &systemFileIo();
      // A failed call need not fail the change, so either result is accepted as long as it agrees
      // with the bytes on disk.
      EXPECT_EQ(readFile(b.storePath()), saved ? newBytes : oldBytes);
      EXPECT_TRUE(b.strayFiles().empty());
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A break that arrives while the template is saved ends the run before the
// conversion, with the template saved.
TEST(TemplateStoreFaults, ABreakDuringTheSaveEndsTheRun) {
  Bench b(currentTestName());
  b.storeTemplates({delimited("AAA", 3)});
  testing::FailingIo io;
  io.only = "write";  // the rewrite's first write, after the dialog
  io.onCall = [](long call) {
    // The signal arrives in the middle of the rewrite, which has to finish before the break takes
    // effect.
    if (call == 1) raiseBreakForTest(SIGTERM);
  };
  b.st.templates.io = &io;
  useSetup(b.st, delimited("MMM", 4));
  b.st.templates.setupChanged = 1;
  // The dialog: a name typed, ENTER.
  for (int k : std::vector<int>{'M', 'M', 'M', key::kEnter}) b.con.pushKey(k);
  EXPECT_THROW(SaveTemplate(b.st), BreakRequested);
  // The break is process-wide, so left pending it would reach the tests that follow.
  clearPendingSignal();
  b.st.templates.io = &systemFileIo();
  // Read afresh, so that the names come from the file and not from what the save left in memory.
  LoadTemplateDirectory(b.st);
  EXPECT_EQ(directoryNames(b.st), (std::vector<std::string>{"AAA", "MMM"}));
}

}  // namespace
}  // namespace ac
