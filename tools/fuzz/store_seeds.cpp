// Writes a few valid template stores, made by the store itself, as the
// starting corpus of store_fuzz.
//   store_seeds DIRECTORY
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "templates/store_session.h"

namespace {

namespace fs = std::filesystem;

// Rebuilds the field setup for one template. The lists are emptied first because a seed can add
// several templates through the same state, and appending alone would pile onto the previous one's
// entries.
void setup(ac::ProgramState& st, char kind, int fields) {
  st.setup.matchupList.destroy();
  st.setup.inputFieldList.destroy();
  st.setup.columnList.destroy();
  for (int i = 1; i <= ac::kTargetCount; ++i) {
    const ac::TargetDef& d = ac::TargetCatalogue[static_cast<size_t>(i - 1)];
    ac::FieldMatchup m;
    std::snprintf(m.targetName, sizeof m.targetName, "%s", d.name);
    m.targetNumber = static_cast<int16_t>(i);
    // Targets pair with input fields by number: with fields = 2, targets 1 and 2 take fields 1 and
    // 2, and the rest get 0.
    m.inputFieldNumber = static_cast<int16_t>(i <= fields ? i : 0);
    m.kind = d.kind;
    m.part = d.part;
    m.alwaysAsk = d.alwaysAsk;
    st.setup.matchupList.append(m);
  }
  for (int i = 1; i <= fields; ++i) {
    ac::InputField f;
    std::snprintf(f.name, sizeof f.name, "FIELD_%d", i);
    f.number = static_cast<int16_t>(i);
    f.matchCount = 1;
    st.setup.inputFieldList.append(f);
    // Columns are ten wide and adjacent, counted from 1: field 1 spans 1 to 10, field 2 spans 11
    // to 20.
    if (kind == 'C')
      st.setup.columnList.append(
          ac::ColumnDef{static_cast<int16_t>(10 * i - 9), static_cast<int16_t>(10 * i)});
  }
  st.setup.fileKind = kind == 'C' ? ac::FileKind::kColumnar : ac::FileKind::kDelimited;
  st.setup.inputFieldCount = static_cast<uint16_t>(fields);
}

void add(ac::ProgramState& st, const char* name, char kind, int fields) {
  setup(st, kind, fields);
  ac::TemplateEntry e;
  std::snprintf(e.name, sizeof e.name, "%s", name);
  e.kind = kind;
  e.separatorChar = ',';
  e.surroundChar = '"';
  e.commentChar = '*';
  e.fieldCount = static_cast<uint16_t>(fields);
  e.inputFieldCount = static_cast<uint16_t>(fields);
  // Computed from the entry itself, so the counts above are filled in first.
  e.recordSize = static_cast<uint16_t>(ac::templateRecordSize(e));
  ac::AddTemplate(st, e, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  fs::path out = argv[1];
  fs::path work = out / "seed-work";
  // Also creates DIRECTORY when it is missing.
  fs::create_directories(work);
  struct Seed {
    const char* file;
    std::vector<std::tuple<const char*, char, int>> templates;
  } seeds[] = {
      {"seed-delimited", {{"Mailing", 'D', 3}}},
      {"seed-columnar", {{"Columns", 'C', 2}}},
      {"seed-three", {{"gamma", 'D', 1}, {"Alpha", 'C', 1}, {"beta", 'D', 2}}},
  };
  for (const Seed& s : seeds) {
    // Each seed starts without the previous seed's store, whose templates could otherwise carry
    // over. A missing file is no error, as on the first pass.
    fs::remove(work / "MLTEMPLS.DAT");
    ac::VirtualConsole con;
    ac::ProgramState st(con);
    st.screen.setup();
    // Set before the directory is loaded, so the store is kept in the work directory the copy
    // below reads from.
    st.files.programPath = work.string();
    ac::LoadTemplateDirectory(st);
    for (const auto& [name, kind, fields] : s.templates) add(st, name, kind, fields);
    fs::copy_file(work / "MLTEMPLS.DAT", out / s.file, fs::copy_options::overwrite_existing);
  }
  // The work directory lies inside the corpus directory, so it is removed to leave just the seeds.
  fs::remove_all(work);
  return 0;
}
