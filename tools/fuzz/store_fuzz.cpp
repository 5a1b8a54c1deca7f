// Any bytes as MLTEMPLS.DAT: the store reader must stay inside the file and
// offer only templates that load completely and consistently, and deleting
// one of them must leave a store that reads back as the rest.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "templates/store_session.h"

namespace {

// A fresh program directory per input, removed afterwards, so nothing of one
// run (a store, a temporary file) reaches the next.
struct ScratchDirectory {
  ScratchDirectory() {
    char name[] = "/tmp/asciiconv-store-fuzz-XXXXXX";
    if (!::mkdtemp(name)) ::abort();
    path = name;
  }
  ~ScratchDirectory() {
    ::unlink((path + "/MLTEMPLS.DAT").c_str());
    ::unlink((path + "/MLTEMPLS.LCK").c_str());
    ::rmdir(path.c_str());
  }
  std::string path;
};

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "store_fuzz: %s\n", what);
  ::abort();
}

std::vector<std::string> names(const ac::ProgramState& st) {
  std::vector<std::string> out;
  for (const ac::TemplateEntry& e : st.templates.templateDirectory) out.push_back(e.name);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ac;
  ScratchDirectory scratch;
  const std::string& dir = scratch.path;
  const std::string store = dir + "/MLTEMPLS.DAT";
  FILE* f = std::fopen(store.c_str(), "wb");
  if (!f) ::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  VirtualConsole con;
  ProgramState st(con);
  st.screen.setup();
  st.files.programPath = dir;
  LoadTemplateDirectory(st);

  const int count = st.templates.templateDirectory.count();
  check(st.templates.storeHeader.templateCount == static_cast<uint32_t>(count),
        "templateCount differs from the directory");
  for (int i = 1; i <= count; ++i) {
    const TemplateEntry e = *st.templates.templateDirectory.itemAt(i);
    check(e.recordSize == templateRecordSize(e), "an offered entry's recordSize does not fit its counts");
    check(uint64_t{e.filePosition} + e.recordSize <= size, "an offered record lies beyond the file");
    st.templates.templateLoaded = 0;
    const Result loaded = LoadTemplate(st.templates, st.setup, st.files.programPath, i, TemplatePart::kAll);
    check(loaded.ok() && st.templates.templateLoaded == 1, "an offered template does not load");
    check(st.setup.matchupList.count() == kTargetCount, "not 43 matchups");
    check(st.setup.inputFieldList.count() == e.inputFieldCount, "input fields differ from the entry");
    check(st.setup.columnList.count() == (e.kind == 'C' ? e.fieldCount : 0), "columns differ from the entry");
    for (const FieldMatchup& m : st.setup.matchupList)
      check(m.inputFieldNumber >= 0 && m.inputFieldNumber <= st.setup.inputFieldList.count(),
            "a match names a missing input field");
    LoadTemplate(st.templates, st.setup, st.files.programPath, i, TemplatePart::kColumns);
    LoadTemplate(st.templates, st.setup, st.files.programPath, i, TemplatePart::kMatchups);
  }

  if (count > 0) {
    std::vector<std::string> rest = names(st);
    rest.erase(rest.begin());
    con.pushKey(' ');  // a failed rewrite waits for a key
    DeleteTemplate(st, 1);
    check(con.keysLeft() == 1, "the rewrite after a delete failed");
    LoadTemplateDirectory(st);
    check(names(st) == rest, "the rewritten store does not read back as the rest");
  }
  return 0;
}
