#include "engine/run/parameters.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/limits.h"
#include "engine/store/store.h"
#include "util/open_checked.h"
#include "util/paths.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr char kCtrlZ = 26;

// One record of at most kLineLimit characters; false at the end or on error.
bool readRecord(FILE* f, std::string& out) {
  char buf[kLineLimit + 1];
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
  Outcome outcome;  // when the file being opened is this one; kDone: the opener's own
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
FILE* openGuarded(const std::string& path, const char* what, const char* mode, Outcome failure,
                  const std::vector<Guarded>& guarded, Result& status) {
  auto refuse = [&](const Guarded& g) -> FILE* {
    status = {g.outcome != Outcome::kDone ? g.outcome : failure, std::string(what) + " is " + g.what};
    return nullptr;
  };
  // An existing file is compared before the open, so that a read-only input
  // named as the output gets its reason too.
  if (const Guarded* g = clashWith(fileIdOf(path), guarded)) return refuse(*g);
  int fd = openForWritingUntruncated(path);
  if (fd < 0) {
    status = {failure, ""};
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
    status = {failure, ""};
  }
  return f;
}

}  // namespace

Result readParameterFile(RunFiles& files, const char* path) {
  std::string* display[kParamLines] = {&files.inputFileName, &files.workDirectory,   &files.outputFileName,
                                       &files.logFileName,   &files.tableNames[0],   &files.tableNames[1],
                                       &files.tableNames[2], &files.programDirectory};
  std::string* written[kParamLines] = {&files.inputPath,     &files.workPath,      &files.outputPath,
                                       &files.logPath,       &files.tablePaths[0], &files.tablePaths[1],
                                       &files.tablePaths[2], &files.programPath};
  for (std::string* s : display) s->clear();
  files.lineIndex.input = files.outputStream = files.logStream = nullptr;

  auto bad = [](std::string why) { return Result{Outcome::kBadParameters, std::move(why)}; };
  FILE* params = openForRead(path);
  if (!params)
    return bad(std::string("the parameter file ") + path + " cannot be opened: " + std::strerror(errno));

  Result status;
  int lines = 0;
  std::string line;
  while (status.ok() && readRecord(params, line)) {
    stripLineEnd(line);
    if (!line.empty() && line[0] == kCtrlZ) break;
    ++lines;
    std::string upper = upperAscii(line);
    if (lines > kParamLines) {
      status = bad("The parameter file has more than " + std::to_string(kParamLines) + " lines");
    } else if (upper.size() > static_cast<size_t>(kParamLineMax)) {
      status = bad("Line " + std::to_string(lines) + " of the parameter file is " +
                   std::to_string(upper.size()) + " characters; at most " + std::to_string(kParamLineMax));
    } else {
      *display[lines - 1] = upper;
      *written[lines - 1] = line;
    }
  }
  std::fclose(params);
  if (status.ok() && lines != kParamLines)
    status = bad("The parameter file has " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                 "; it must have " + std::to_string(kParamLines));
  return status;
}

Result openInputFile(RunFiles& files) {
  // The input is read twice and by position: only a regular file will do.
  OpenedForReading input = openForReading(resolveExisting(files.inputPath), ReadableKind::RegularFile);
  if (input.interrupted) return {Outcome::kCancelled, ""};
  if (!(files.lineIndex.input = input.stream)) {
    // The file named, as the user may have mistyped it.
    const bool unopened = input.reason.rfind("cannot be opened", 0) == 0;
    return {Outcome::kInputUnusable,
            "the input file " + (unopened ? files.inputPath + " " : "") + input.reason};
  }
  return {};
}

Result createOutputAndLog(RunFiles& files) {
  const std::string outputPath = resolveForCreate(files.outputPath);
  const std::string logPath = resolveForCreate(files.logPath);
  std::vector<Guarded> guarded = {
      {files.lineIndex.input ? fileIdOf(::fileno(files.lineIndex.input)) : std::nullopt, "the input file",
       Outcome::kDone},
      {fileIdOf(resolveExisting(files.tablePaths[0])), "the Salutations table", Outcome::kDone},
      {fileIdOf(resolveExisting(files.tablePaths[1])), "the Separators table", Outcome::kDone},
      {fileIdOf(resolveExisting(files.tablePaths[2])), "the Suffixes table", Outcome::kDone},
      {fileIdOf(TemplateFilePath(files.programPath, kStoreFileName)), "the template store", Outcome::kDone},
  };
  // The output's clash with the log is the log's fault (13), as the log is
  // the file that would overwrite the records.
  guarded.push_back({fileIdOf(logPath), "the log file", Outcome::kLogFailed});
  Result status;
  if (!(files.outputStream =
            openGuarded(outputPath, "the output file", "wb", Outcome::kOutputFailed, guarded, status)))
    return status;
  guarded.back() = {fileIdOf(::fileno(files.outputStream)), "the output file", Outcome::kDone};
  if (!(files.logStream = openGuarded(logPath, "the log file", "w", Outcome::kLogFailed, guarded, status)))
    return status;
  return {};
}

Result loadNameTables(RunFiles& files, FILE* log) {
  // Lines 6, 7 and 5: Separators, Suffixes, Salutations, in this order.
  if (!loadNameTable(log, files.tableNames[1], files.tablePaths[1], files.separators, "Separators"))
    return {Outcome::kSeparatorsTable, ""};
  if (!loadNameTable(log, files.tableNames[2], files.tablePaths[2], files.suffixes, "Suffixes"))
    return {Outcome::kSuffixesTable, ""};
  if (!loadNameTable(log, files.tableNames[0], files.tablePaths[0], files.salutations, "Salutations"))
    return {Outcome::kSalutationsTable, ""};
  return {};
}

bool loadNameTable(FILE* log, const std::string& displayName, const std::string& path,
                   ItemList<std::string>& list, const char* tableWord) {
  FILE* f = openForRead(path);
  if (!f) return false;
  bool result = true;
  int record = 0;
  std::string text;
  for (;;) {
    if (!readRecord(f, text)) {
      result = std::ferror(f) == 0;
      break;
    }
    if (!text.empty() && text[0] == kCtrlZ) break;
    ++record;
    stripLineEnd(text);
    if (text.size() >= kLineLimit) {
      std::fprintf(log, "Name %s file (%s)\n  contains a record longer than 4096 bytes at record number %i",
                   tableWord, displayName.c_str(), record);
      result = false;
      break;
    }
    trimRight(text);
    unsigned char c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      std::fprintf(log,
                   "Name %s file (%s)\n  contains a single-character alpha value (%c) in record %i.  "
                   "It is ignored.\n",
                   tableWord, displayName.c_str(), c, record);
      continue;
    }
    if (!list.append(text)) {
      result = false;
      break;
    }
  }
  std::fclose(f);
  return result;
}

}  // namespace ac
