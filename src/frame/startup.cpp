#include "frame/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "frame/program_state.h"
#include "engine/line_index.h"
#include "engine/store.h"
#include "util/open_checked.h"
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

// The parameter file and the name tables: files, or character devices
// (/dev/null stands for an empty table), never FIFOs or directories.
FILE* openForRead(const std::string& path) {
  return openForReading(resolveExisting(path), ReadableKind::RegularFileOrCharDevice).stream;
}

// A file the output or the log must not be.
struct Guarded {
  std::optional<FileId> id;
  const char* what;
  int code;  // the exit code when the file being opened is this one
};

const Guarded* clashWith(const std::optional<FileId>& id, const std::vector<Guarded>& guarded) {
  if (!id) return nullptr;
  for (const Guarded& g : guarded)
    if (g.id && *g.id == *id) return &g;
  return nullptr;
}

// Opens the output or the log for writing, emptied only once it is known not
// to be one of `guarded`: the same file under another name or through a link
// would otherwise be lost before anything could be said.
FILE* openGuarded(ProgramState& st, const std::string& path, const char* what, const char* mode, int code,
                  const std::vector<Guarded>& guarded, int& status) {
  auto refuse = [&](const Guarded& g) {
    st.exitReason = std::string(what) + " is " + g.what;
    status = g.code ? g.code : code;
    return nullptr;
  };
  // An existing file is compared before the open, so that a read-only input
  // named as the output gets its reason too.
  if (const Guarded* g = clashWith(fileIdOf(path), guarded)) return refuse(*g);
  int fd = openForWritingUntruncated(path);
  if (fd < 0) {
    status = code;
    return nullptr;
  }
  if (const Guarded* g = clashWith(fileIdOf(fd), guarded)) {
    ::close(fd);
    return refuse(*g);
  }
  FILE* f = nullptr;
  // Only a regular file has a length to empty (/dev/null will do as a log).
  bool regular = fileIdOf(fd).has_value();
  if ((regular && ::ftruncate(fd, 0) != 0) || !(f = ::fdopen(fd, mode))) {
    ::close(fd);
    status = code;
  }
  return f;
}

}  // namespace

int readParameters(ProgramState& st, int argc, char** argv) {
  if (argc != 2) return 4;

  std::string* display[kParamLines] = {&st.inputFileName, &st.workDirectory, &st.outputFileName,
                                       &st.logFileName,   nullptr,           nullptr,
                                       nullptr,           &st.programDirectory};
  std::string* written[kParamLines] = {&st.inputPath, &st.workPath, &st.outputPath, &st.logPath,
                                       nullptr,       nullptr,      nullptr,        &st.programPath};
  std::string tableDisplay[3], tablePath[3];  // lines 5, 6, 7
  for (std::string* s : display)
    if (s) s->clear();
  st.inputStream = st.outputStream = st.logStream = nullptr;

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

  // The input is read twice and by position: only a regular file will do.
  OpenedForReading input = openForReading(resolveExisting(st.inputPath), ReadableKind::RegularFile);
  if (input.interrupted) return 16;
  if (!(st.inputStream = input.stream)) {
    st.exitReason = "the input file " + input.reason;
    return 8;
  }

  const std::string outputPath = resolveForCreate(st.outputPath);
  const std::string logPath = resolveForCreate(st.logPath);
  std::vector<Guarded> guarded = {
      {fileIdOf(::fileno(st.inputStream)), "the input file", 0},
      {fileIdOf(resolveExisting(tablePath[0])), "the Salutations table", 0},
      {fileIdOf(resolveExisting(tablePath[1])), "the Separators table", 0},
      {fileIdOf(resolveExisting(tablePath[2])), "the Suffixes table", 0},
      {fileIdOf(TemplateFilePath(st, "MLTEMPLS.DAT")), "the template store", 0},
  };
  // The output's clash with the log is the log's fault (13), as the log is
  // the file that would overwrite the records.
  guarded.push_back({fileIdOf(logPath), "the log file", 13});
  if (!(st.outputStream = openGuarded(st, outputPath, "the output file", "wb", 12, guarded, status))) return status;
  guarded.back() = {fileIdOf(::fileno(st.outputStream)), "the output file", 0};
  if (!(st.logStream = openGuarded(st, logPath, "the log file", "w", 13, guarded, status))) return status;
  // Lines 6, 7 and 5: Separators, Suffixes, Salutations, in this order.
  if (!loadNameTable(st, tableDisplay[1], tablePath[1], st.separators, "Separators")) return 14;
  if (!loadNameTable(st, tableDisplay[2], tablePath[2], st.suffixes, "Suffixes")) return 15;
  if (!loadNameTable(st, tableDisplay[0], tablePath[0], st.salutations, "Salutations")) return 17;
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
      std::fprintf(st.logStream,
                   "Name %s file (%s)\n  contains a record longer than 4096 bytes at record number %i",
                   tableWord, displayName.c_str(), record);
      result = 0;
      break;
    }
    trimRight(text);
    unsigned char c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      std::fprintf(st.logStream,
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
  if (st.lineIndex) LineIndexClose(st);
  for (FILE** f : {&st.inputStream, &st.outputStream, &st.logStream}) {
    if (*f) std::fclose(*f);
    *f = nullptr;
  }
  st.screen.restoreUserScreen();
  st.matchupList.destroy();
  st.inputFieldList.destroy();
  st.columnList.destroy();
  st.separators.destroy();
  st.suffixes.destroy();
  st.salutations.destroy();
  st.templateDirectory.destroy();
}

}  // namespace ac
