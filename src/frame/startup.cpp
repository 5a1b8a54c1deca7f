#include "frame/startup.h"

#include <cstdio>
#include <cstring>

#include "state/program_state.h"
#include "engine/line_index.h"
#include "util/paths.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr char kCtrlZ = 26;

// One record of at most kReadLimit characters; false at the end or on error.
bool readRecord(FILE* f, std::string& out) {
  char buf[kReadLimit + 1];
  if (!std::fgets(buf, sizeof buf, f)) return false;
  out.assign(buf, std::strlen(buf));
  return true;
}

FILE* openForRead(const std::string& path) {
  return std::fopen(resolveExisting(path).c_str(), "rb");
}

}  // namespace

int readParameters(ProgramState& st, int argc, char** argv) {
  if (argc != 2) return 4;

  std::string* display[kParamLines] = {&st.files.inputFileName, &st.files.workDirectory, &st.files.outputFileName,
                                       &st.files.logFileName,   nullptr,           nullptr,
                                       nullptr,           &st.files.programDirectory};
  std::string* written[kParamLines] = {&st.files.inputPath, &st.files.workPath, &st.files.outputPath, &st.files.logPath,
                                       nullptr,       nullptr,      nullptr,        &st.files.programPath};
  std::string tableDisplay[3], tablePath[3];  // lines 5, 6, 7
  for (std::string* s : display)
    if (s) s->clear();
  st.files.inputStream = st.files.outputStream = st.files.logStream = nullptr;

  int status = 0;
  FILE* params = openForRead(argv[1]);
  if (!params) return 4;

  int lines = 0;
  std::string line;
  while (status == 0 && readRecord(params, line)) {
    stripLineEnd(line);
    if (!line.empty() && line[0] == kCtrlZ) break;
    ++lines;
    std::string upper = upperAscii(line);
    if (upper.size() > static_cast<size_t>(kParamLineMax) || lines > kParamLines) {
      status = 4;
      break;
    }
    int i = lines - 1;
    if (display[i]) {
      *display[i] = upper;
      *written[i] = line;
    } else {
      tableDisplay[i - 4] = upper;
      tablePath[i - 4] = line;
    }
  }
  std::fclose(params);
  if (status == 0 && lines != kParamLines) status = 4;
  if (status != 0) return status;

  if (!(st.files.inputStream = openForRead(st.files.inputPath))) return 8;
  if (!(st.files.outputStream = std::fopen(resolveForCreate(st.files.outputPath).c_str(), "wb"))) return 12;
  if (!(st.files.logStream = std::fopen(resolveForCreate(st.files.logPath).c_str(), "w"))) return 13;
  // Lines 6, 7 and 5: Separators, Suffixes, Salutations, in this order.
  if (!loadNameTable(st, tableDisplay[1], tablePath[1], st.files.separators, "Separators")) return 14;
  if (!loadNameTable(st, tableDisplay[2], tablePath[2], st.files.suffixes, "Suffixes")) return 15;
  if (!loadNameTable(st, tableDisplay[0], tablePath[0], st.files.salutations, "Salutations")) return 17;
  return LineIndexOpen(st);
}

int loadNameTable(ProgramState& st, const std::string& displayName, const std::string& path,
                  ItemList<std::string>& list, const char* tableWord) {
  FILE* f = openForRead(path);
  if (!f) return 0;
  int result = 1;
  int record = 0;
  std::string text;
  for (;;) {
    if (!readRecord(f, text)) {
      result = std::ferror(f) ? 0 : 1;
      break;
    }
    if (!text.empty() && text[0] == kCtrlZ) break;
    ++record;
    stripLineEnd(text);
    if (text.size() >= static_cast<size_t>(kReadLimit)) {
      std::fprintf(st.files.logStream,
                   "Name %s file (%s)\n  contains a record longer than 4096 bytes at record number %i",
                   tableWord, displayName.c_str(), record);
      result = 0;
      break;
    }
    trimRight(text);
    unsigned char c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      std::fprintf(st.files.logStream,
                   "Name %s file (%s)\n  contains a single-character alpha value (%c) in record %i.  "
                   "It is ignored.\n",
                   tableWord, displayName.c_str(), c, record);
      continue;
    }
    if (!list.append(text)) {
      result = 0;
      break;
    }
  }
  std::fclose(f);
  return result;
}

void shutdown(ProgramState& st) {
  if (st.files.lineIndex) LineIndexClose(st);
  for (FILE** f : {&st.files.inputStream, &st.files.outputStream, &st.files.logStream}) {
    if (*f) std::fclose(*f);
    *f = nullptr;
  }
  st.screen.restoreUserScreen();
  st.setup.matchupList.destroy();
  st.setup.inputFieldList.destroy();
  st.setup.columnList.destroy();
  st.files.separators.destroy();
  st.files.suffixes.destroy();
  st.files.salutations.destroy();
  st.templates.templateDirectory.destroy();
}

}  // namespace ac
