// Test helpers for the template store: stores built byte by byte from the
// layout of MLTEMPLS.DAT (independent of the store's own encoders), scratch
// folders, and setups put into the program's lists.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/records.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "templates/store_session.h"
#include "testing/scratch_run.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac::tmpltest {

namespace fs = std::filesystem;

using testing::currentTestName;
using testing::readFile;
using testing::ShotConsole;
using testing::writeFile;

// Low byte first; bits above the 16th are dropped. The string must already reach to at + 1, since
// nothing is enlarged here. For example 0x0103 is stored as 03 01.
inline void le16(std::string& s, size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Four bytes, lowest first, into a string that is already long enough.
inline void le32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Overwrites as many bytes as the text has, so the record keeps its length while the text fits. No
// terminator is written: the records start out filled with zeros, and those end the name.
inline void text(std::string& s, size_t at, const std::string& t) { s.replace(at, t.size(), t); }

// The matchup records of a template in the layout, whatever the catalogue holds.
inline constexpr int kLayoutTargets = 43;

// One template as the user set it up.
struct HandTemplate {
  std::string name;
  char kind = 'D';
  int32_t headerRecord = 0;
  uint8_t comment = '*';
  uint8_t separator = ',';
  uint8_t surround = '"';
  int fieldCount = 0;        // the entry's fieldCount (for 'C' the columns)
  // record() and useSetup() index this without a check, so it needs an entry for each target;
  // delimited() sizes it.
  std::vector<int> matches;  // inputFieldNumber per target; missing targets 0
  std::vector<std::string> fields;
  // First and last column of each field, counted from 1 and both inclusive.
  std::vector<std::pair<int, int>> columns;
};

// Spreads the matches instead of filling the targets in order: fields 1, 2 and 3 go to targets 1,
// 4 and 7. As 3 and 43 have no common factor, no two of the first 43 fields land on the same
// target; field 16 wraps round to index 45 % 43 = 2.
inline HandTemplate delimited(const std::string& name, int fields) {
  HandTemplate t;
  t.name = name;
  t.fieldCount = fields;
  for (int i = 1; i <= fields; ++i) t.fields.push_back("FIELD_" + std::to_string(i));
  t.matches.assign(kTargetCount, 0);
  for (int i = 0; i < fields && i < kLayoutTargets; ++i)
    t.matches[static_cast<size_t>(i * 3 % kLayoutTargets)] = i + 1;
  return t;
}

// A columnar template still has field names and matchups, so it starts from a delimited one and
// adds one column pair per field: 1-8, 11-18, 21-28 and so on, with two unused columns between
// them.
inline HandTemplate columnar(const std::string& name, int columns) {
  HandTemplate t = delimited(name, columns);
  t.kind = 'C';
  t.separator = ' ';
  t.surround = ' ';
  for (int i = 0; i < columns; ++i) t.columns.push_back({1 + 10 * i, 8 + 10 * i});
  return t;
}

// Size of entry and data block together: 64 + 43 * 32 = 1440 bytes before any field. Two delimited
// fields make 1504; six columnar fields make 1440 + 192 + 24 = 1656. It is stored in 16 bits, so a
// template must stay below 65536 bytes.
inline uint32_t recordSize(const HandTemplate& t) {
  return 64 + kLayoutTargets * 32 + 32 * static_cast<uint32_t>(t.fields.size()) +
         (t.kind == 'C' ? 4 * static_cast<uint32_t>(t.columns.size()) : 0);
}

// The field values that make every word of an InputField distinct.
inline int16_t fieldFormatChosen(int n) { return static_cast<int16_t>(n % 2); }
inline int16_t fieldMatchCount(int n) { return static_cast<int16_t>(n % 3); }
inline int16_t fieldKind(int n) { return static_cast<int16_t>(n % 5); }
// The added 0x100 puts a value into the high byte too, so code that handles just one byte of the
// word is caught.
inline int16_t fieldFormatCode(int n) { return static_cast<int16_t>(n + 0x100); }

// 32 bytes: the name, filled up with zeros to offset 22, then five 16-bit words. `target` counts
// from 1 and the catalogue from 0.
inline std::string matchupRecord(int target, int inputField) {
  const TargetDef& d = TargetCatalogue[static_cast<size_t>(target - 1)];
  std::string r(32, '\0');
  text(r, 0, d.name);
  le16(r, 22, static_cast<unsigned>(target));
  le16(r, 24, static_cast<unsigned>(inputField));
  le16(r, 26, static_cast<unsigned>(d.kind));
  le16(r, 28, static_cast<unsigned>(d.part));
  le16(r, 30, static_cast<unsigned>(d.alwaysAsk));
  return r;
}

// The word at offset 21 starts on an odd byte and ends at 22, byte 23 stays zero, and the
// remaining words follow from 24. The values come from the same functions that useSetup() uses, so
// both sides agree.
inline std::string fieldRecord(const std::string& name, int n) {
  std::string r(32, '\0');
  text(r, 0, name);
  le16(r, 21, static_cast<unsigned>(fieldFormatChosen(n)));
  le16(r, 24, static_cast<unsigned>(n));
  le16(r, 26, static_cast<unsigned>(fieldMatchCount(n)));
  le16(r, 28, static_cast<unsigned>(fieldKind(n)));
  le16(r, 30, static_cast<unsigned>(fieldFormatCode(n)));
  return r;
}

// Entry and data block at `position`.
inline std::string record(const HandTemplate& t, uint32_t position) {
  // The 64-byte entry is filled in place, then the data is appended in the order of the layout:
  // matchups, fields, columns. Anything not set stays zero.
  std::string e(64, '\0');
  le32(e, 0, 0xFFFFFFFFu);
  le32(e, 4, position);
  le32(e, 8, static_cast<uint32_t>(t.headerRecord));
  le16(e, 12, recordSize(t));
  le16(e, 14, static_cast<unsigned>(t.fieldCount));
  le16(e, 16, static_cast<unsigned>(t.fields.size()));
  // The name has bytes 18 to 58, room for 40 characters and a closing zero before the kind at 59.
  text(e, 18, t.name);
  e[59] = t.kind;
  e[60] = static_cast<char>(t.comment);
  e[61] = static_cast<char>(t.separator);
  e[62] = static_cast<char>(t.surround);
  for (int i = 1; i <= kLayoutTargets; ++i) e += matchupRecord(i, t.matches[static_cast<size_t>(i - 1)]);
  for (size_t i = 0; i < t.fields.size(); ++i) e += fieldRecord(t.fields[i], static_cast<int>(i + 1));
  // A delimited record ends after its fields; the column pairs exist for kind 'C' alone, as in
  // recordSize().
  if (t.kind == 'C') {
    for (auto [first, last] : t.columns) {
      std::string c(4, '\0');
      le16(c, 0, static_cast<unsigned>(first));
      le16(c, 2, static_cast<unsigned>(last));
      e += c;
    }
  }
  return e;
}

// Eight bytes, so the first record of a store starts at offset 8. The count is a parameter of its
// own and need not agree with the records that follow.
inline std::string storeHeader(uint32_t count, unsigned version = 1, unsigned mark = 0xFF00) {
  std::string h(8, '\0');
  le16(h, 0, version);
  le16(h, 2, mark);
  le32(h, 4, count);
  return h;
}

inline std::string store(const std::vector<HandTemplate>& ts) {
  std::string s = storeHeader(static_cast<uint32_t>(ts.size()));
  // The length so far is the position of the next record: with templates of one and two delimited
  // fields the records start at 8 and 8 + 1472 = 1480.
  for (const HandTemplate& t : ts) s += record(t, static_cast<uint32_t>(s.size()));
  return s;
}

// Puts a template's setup into the program's lists and values, as the flows
// and the matchup screen leave them before a save.
inline void useSetup(ProgramState& st, const HandTemplate& t) {
  // The lists are emptied first, because the loops below append and would otherwise add to the
  // setup already there.
  st.setup.matchupList.destroy();
  st.setup.inputFieldList.destroy();
  st.setup.columnList.destroy();
  // Unmatched targets get a record too, with input field number 0, so the list is as long as the
  // catalogue.
  for (int i = 1; i <= kTargetCount; ++i) {
    const TargetDef& d = TargetCatalogue[static_cast<size_t>(i - 1)];
    FieldMatchup m;
    std::snprintf(m.targetName, sizeof m.targetName, "%s", d.name);
    m.targetNumber = static_cast<int16_t>(i);
    m.inputFieldNumber = static_cast<int16_t>(t.matches[static_cast<size_t>(i - 1)]);
    m.kind = d.kind;
    m.part = d.part;
    m.alwaysAsk = d.alwaysAsk;
    st.setup.matchupList.append(m);
  }
  for (size_t i = 0; i < t.fields.size(); ++i) {
    int n = static_cast<int>(i + 1);
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", t.fields[i].c_str());
    f.formatChosen = fieldFormatChosen(n);
    f.number = static_cast<int16_t>(n);
    f.matchCount = fieldMatchCount(n);
    f.kind = static_cast<FieldKind>(fieldKind(n));
    f.formatCode = fieldFormatCode(n);
    st.setup.inputFieldList.append(f);
  }
  // Nothing is appended for a delimited template, which leaves the column list empty.
  for (auto [first, last] : t.columns)
    st.setup.columnList.append(ColumnDef{static_cast<int16_t>(first), static_cast<int16_t>(last)});
  st.setup.fileKind = t.kind == 'C' ? FileKind::kColumnar : FileKind::kDelimited;
  st.setup.headerRecord = t.headerRecord;
  st.setup.commentChar = t.comment;
  st.setup.separatorChar = t.separator;
  st.setup.surroundChar = t.surround;
  st.setup.inputFieldCount = static_cast<uint16_t>(t.fieldCount);
}

// The entry a save builds for the setup in use.
inline TemplateEntry entryFor(const HandTemplate& t) {
  // Holds the same values as the entry that record() writes, except the position in the file,
  // which is not set here.
  TemplateEntry e;
  std::snprintf(e.name, sizeof e.name, "%s", t.name.c_str());
  e.kind = t.kind;
  e.headerRecord = t.headerRecord;
  e.commentChar = t.comment;
  e.separatorChar = t.separator;
  e.surroundChar = t.surround;
  e.fieldCount = static_cast<uint16_t>(t.fieldCount);
  e.inputFieldCount = static_cast<uint16_t>(t.fields.size());
  e.recordSize = static_cast<uint16_t>(recordSize(t));
  return e;
}

inline std::vector<std::string> directoryNames(const ProgramState& st) {
  std::vector<std::string> names;
  for (const TemplateEntry& e : st.templates.templateDirectory) names.push_back(e.name);
  return names;
}

// The matchups and input fields in use, one readable line per record, and
// the same for a template as it was set up: loaded lists compare to these.
inline std::vector<std::string> describeLists(const ProgramState& st) {
  // Walks the lists in their order, so a wrong order counts as a difference. Input field 3 of a
  // helper template reads "F3 FIELD_3 1 0 3 259", the last number being 0x103.
  std::vector<std::string> d;
  for (const FieldMatchup& m : st.setup.matchupList)
    d.push_back("M" + std::to_string(m.targetNumber) + " " + m.targetName + " <- " +
                std::to_string(m.inputFieldNumber) + " k" + std::to_string(static_cast<int>(m.kind)) + " p" +
                std::to_string(m.part) + " a" + std::to_string(m.alwaysAsk));
  for (const InputField& f : st.setup.inputFieldList)
    d.push_back("F" + std::to_string(f.number) + " " + f.name + " " + std::to_string(f.formatChosen) + " " +
                std::to_string(f.matchCount) + " " + std::to_string(static_cast<int>(f.kind)) + " " +
                std::to_string(f.formatCode));
  return d;
}
// Must build its lines in exactly the format of describeLists(), as the two results are compared
// as text; a change in one belongs in the other.
inline std::vector<std::string> describeTemplate(const HandTemplate& t) {
  std::vector<std::string> d;
  for (int i = 1; i <= kTargetCount; ++i) {
    const TargetDef& def = TargetCatalogue[static_cast<size_t>(i - 1)];
    d.push_back("M" + std::to_string(i) + " " + def.name + " <- " +
                std::to_string(t.matches[static_cast<size_t>(i - 1)]) + " k" +
                std::to_string(static_cast<int>(def.kind)) + " p" + std::to_string(def.part) + " a" +
                std::to_string(def.alwaysAsk));
  }
  for (size_t i = 0; i < t.fields.size(); ++i) {
    int n = static_cast<int>(i + 1);
    d.push_back("F" + std::to_string(n) + " " + t.fields[i] + " " + std::to_string(fieldFormatChosen(n)) +
                " " + std::to_string(fieldMatchCount(n)) + " " + std::to_string(fieldKind(n)) + " " +
                std::to_string(fieldFormatCode(n)));
  }
  return d;
}

inline std::vector<std::pair<int, int>> columnsOf(const ProgramState& st) {
  std::vector<std::pair<int, int>> cs;
  for (const ColumnDef& c : st.setup.columnList) cs.push_back({c.first, c.last});
  return cs;
}

// A scratch folder that exists as long as the object. The process id keeps test programs running
// side by side apart, and the tag separates the tests within one; two live objects must not share
// a tag, since the second would empty the folder of the first.
class TempDir {
 public:
  explicit TempDir(const std::string& tag)
      : path(fs::temp_directory_path() / ("asciiconv-tmpl-" + std::to_string(::getpid()) + "-" + tag)) {
    // Clears what an earlier run with the same process id and tag may have left.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder, which would stop the removal. Both calls
    // report through `ec`, so a failure does not throw out of the destructor.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  fs::path operator/(const std::string& name) const { return path / name; }
  fs::path path;
};

inline std::vector<std::string> strayFilesIn(const fs::path& dir, const std::string& keep = "") {
  std::vector<std::string> stray;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    // rfind with position 0 tests for the prefix alone. The comparison is case-sensitive.
    if (n.rfind("MLTEMPLS.", 0) == 0 && n != "MLTEMPLS.DAT" && n != "MLTEMPLS.LCK" && n != keep)
      stray.push_back(n);
  }
  return stray;
}

// A program directory with the state that runs on it.
struct Bench {
  // A test that needs two benches at once has to give them different tags.
  explicit Bench(const std::string& tag) : dir(tag), st(con) {
    st.screen.setup();
    st.files.programPath = dir.path.string();
  }
  fs::path storePath() const { return dir / "MLTEMPLS.DAT"; }
  // Temporary files a rewrite left behind: every MLTEMPLS.* but the store,
  // its lock file and `keep`.
  std::vector<std::string> strayFiles(const std::string& keep = "") const {
    return strayFilesIn(dir.path, keep);
  }
  // Saves through the program's own AddTemplate(), unlike storeTemplates(), which writes the bytes
  // directly. With `replace` 0 the template is added as a new one.
  bool save(const HandTemplate& t, int replace = 0) {
    useSetup(st, t);
    return AddTemplate(st, entryFor(t), replace);
  }
  // The directory has to be loaded after the file is written, or the state would still hold the
  // list from before.
  void storeTemplates(const std::vector<HandTemplate>& ts) {
    writeFile(storePath(), store(ts));
    LoadTemplateDirectory(st);
  }
  // Whether the screen showed `text` at any key read.
  bool shown(const std::string& text) const {
    // The search goes row by row, so a text that runs over two rows is not found.
    for (const auto& shot : con.shots)
      for (const std::string& row : shot)
        if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The order matters: `st` is built on `con`, so `con` must come before it. Destruction runs
  // backwards, so the folder is removed after the state and the console are gone.
  TempDir dir;
  ShotConsole con;
  ProgramState st;
};

}  // namespace ac::tmpltest
