#include "engine/run/parameters.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/limits.h"
#include "engine/core/open_checked.h"
#include "engine/store/store.h"
#include "util/paths.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr char kCtrlZ = 26;

// One record of at most kLineLimit characters; false at the end or when the
// read failed, which `failed` then says.
bool readRecord(FileIo& io, FILE* f, std::string& out, bool& failed) {
  char buf[kLineLimit + 1];
  if (!io.readLine(f, buf, sizeof buf, failed)) return false;
  out.assign(buf, std::strlen(buf));
  return true;
}

// The parameter file and the name tables: files, or character devices
// (/dev/null stands for an empty table), never FIFOs or directories.
FILE* openForRead(FileIo& io, const std::string& path) {
  return openForReading(io, resolveExisting(path), ReadableKind::RegularFileOrCharDevice).stream;
}

// A file the output or the log must not be.
struct Guarded {
  std::optional<FileId> id;
  const char* what;
};

const Guarded* clashWith(const std::optional<FileId>& id, const std::vector<Guarded>& guarded) {
  if (!id) return nullptr;
  for (const Guarded& g : guarded)
    if (g.id && *g.id == *id) return &g;
  return nullptr;
}

// Whether two names of files to be written reach one file: the same regular
// file when both exist, the same name in the same folder when neither does
// yet (two names for /dev/null are no clash).
bool sameFileToBe(FileIo& io, const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool hasA = io.stat(a.c_str(), &sa) == 0, hasB = io.stat(b.c_str(), &sb) == 0;
  if (hasA || hasB) {
    return hasA && hasB && S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }
  const std::filesystem::path pa(a), pb(b);
  if (pa.filename() != pb.filename()) return false;
  auto folder = [](const std::filesystem::path& p) {
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
  };
  struct stat da {
  }, db{};
  return io.stat(folder(pa).c_str(), &da) == 0 && io.stat(folder(pb).c_str(), &db) == 0 &&
         da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

Result refusal(Outcome outcome, const char* file, const char* what, const std::string& path) {
  return {outcome, std::string(file) + " is " + what + ": " + path};
}

// The stream of a descriptor opened untouched; null on failure, the
// descriptor closed.
FILE* streamOf(FileIo& io, int fd, const char* mode) {
  FILE* f = io.fdopen(fd, mode);
  if (!f) io.close(fd);
  return f;
}

// Emptied now: only a regular file has a length to empty (/dev/null will do
// as a log).
bool emptied(FileIo& io, FILE* f) {
  struct stat sb {};
  const int fd = ::fileno(f);
  return io.fstat(fd, &sb) == 0 && (!S_ISREG(sb.st_mode) || io.ftruncate(fd, 0) == 0);
}

}  // namespace

std::string namingParameterFile(const std::string& reason, const std::string& path) {
  return reason.find(path) != std::string::npos ? reason : path + ": " + reason;
}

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
  FileIo& io = *files.io;
  FILE* params = openForRead(io, path);
  if (!params)
    return bad(std::string("the parameter file ") + path + " cannot be opened: " + std::strerror(errno));

  Result status;
  int lines = 0;
  std::string line;
  bool failed = false;
  while (status.ok() && readRecord(io, params, line, failed)) {
    stripLineEnd(line);
    if (!line.empty() && line[0] == kCtrlZ) break;
    ++lines;
    std::string upper = upperAscii(line);
    if (lines > kParamLines) {
      // Editors often leave blank lines at the end; anything else is a ninth parameter.
      if (!line.empty())
        status = bad("The parameter file has more than " + std::to_string(kParamLines) + " lines: " + path);
    } else if (upper.size() > static_cast<size_t>(kParamLineMax)) {
      status = bad("Line " + std::to_string(lines) + " of the parameter file is " +
                   std::to_string(upper.size()) + " characters; at most " + std::to_string(kParamLineMax));
    } else {
      *display[lines - 1] = upper;
      *written[lines - 1] = line;
    }
  }
  // The lines read so far are no parameter file: say why the rest is missing.
  if (failed)
    status = bad(std::string("the parameter file ") + path + " cannot be read: " + std::strerror(errno));
  io.close(params);
  if (status.ok() && lines < kParamLines)
    status = bad("The parameter file has " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                 "; it must have " + std::to_string(kParamLines));
  return status;
}

Result openInputFile(RunFiles& files) {
  // The input is read twice and by position: only a regular file will do.
  OpenedForReading input =
      openForReading(*files.io, resolveExisting(files.inputPath), ReadableKind::RegularFile);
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
  FileIo& io = *files.io;
  const std::string outputPath = resolveForCreate(files.outputPath);
  const std::string logPath = resolveForCreate(files.logPath);
  // A workbook's text is the index's input by now; the workbook is the user's.
  FILE* input = files.workbook ? files.workbook->workbookStream : files.lineIndex.input;
  auto filesTheRunNeeds = [&] {
    return std::vector<Guarded>{
        {input ? fileIdOf(io, ::fileno(input)) : std::nullopt, "the input file"},
        {fileIdOf(io, resolveExisting(files.tablePaths[0])), "the Salutations table"},
        {fileIdOf(io, resolveExisting(files.tablePaths[1])), "the Separators table"},
        {fileIdOf(io, resolveExisting(files.tablePaths[2])), "the Suffixes table"},
        {fileIdOf(io, TemplateFilePath(files.programPath, kStoreFileName)), "the template store"},
    };
  };
  std::vector<Guarded> guarded = filesTheRunNeeds();
  // Every check is made before either file is created or emptied, so that a
  // refusal leaves both as they were: the output's first (12), then the
  // log's (13); the two being one file is the log's fault, as the log is
  // what would overwrite the records. An existing file is compared before
  // the open, so that a read-only input named as the output gets its reason.
  if (const Guarded* g = clashWith(fileIdOf(io, outputPath), guarded))
    return refusal(Outcome::kOutputFailed, "the output file", g->what, files.outputPath);
  if (const Guarded* g = clashWith(fileIdOf(io, logPath), guarded))
    return refusal(Outcome::kLogFailed, "the log file", g->what, files.logPath);
  if (sameFileToBe(io, outputPath, logPath))
    return refusal(Outcome::kLogFailed, "the log file", "the output file", files.logPath);

  // Compared again as opened, which a link made meanwhile or a dangling one
  // could have changed, with the needed files examined again, so that no one
  // failed examination lets a clash through; emptied only then, the log
  // first: a log that cannot be made ready leaves an earlier import file as
  // it was.
  const int outputFd = openForWritingUntruncated(io, outputPath);
  if (outputFd < 0) return {Outcome::kOutputFailed, ""};
  guarded = filesTheRunNeeds();
  if (const Guarded* g = clashWith(fileIdOf(io, outputFd), guarded)) {
    io.close(outputFd);
    return refusal(Outcome::kOutputFailed, "the output file", g->what, files.outputPath);
  }
  const int logFd = openForWritingUntruncated(io, logPath);
  if (logFd < 0) {
    io.close(outputFd);
    return {Outcome::kLogFailed, ""};
  }
  guarded.push_back({fileIdOf(io, outputFd), "the output file"});
  if (const Guarded* g = clashWith(fileIdOf(io, logFd), guarded)) {
    io.close(outputFd);
    io.close(logFd);
    return refusal(Outcome::kLogFailed, "the log file", g->what, files.logPath);
  }
  FILE* output = streamOf(io, outputFd, "wb");
  if (!output) {
    io.close(logFd);
    return {Outcome::kOutputFailed, ""};
  }
  FILE* log = streamOf(io, logFd, "w");
  Outcome failed = Outcome::kDone;
  if (!log || !emptied(io, log)) failed = Outcome::kLogFailed;
  else if (!emptied(io, output)) failed = Outcome::kOutputFailed;
  if (failed != Outcome::kDone) {
    io.close(output);
    if (log) io.close(log);
    return {failed, ""};
  }
  files.outputStream = output;
  files.logStream = log;
  return {};
}

Result loadNameTables(RunFiles& files, FILE* log) {
  // Lines 6, 7 and 5: Separators, Suffixes, Salutations, in this order.
  FileIo& io = *files.io;
  if (!loadNameTable(log, files.tableNames[1], files.tablePaths[1], files.separators, "Separators", io))
    return {Outcome::kSeparatorsTable, ""};
  if (!loadNameTable(log, files.tableNames[2], files.tablePaths[2], files.suffixes, "Suffixes", io))
    return {Outcome::kSuffixesTable, ""};
  if (!loadNameTable(log, files.tableNames[0], files.tablePaths[0], files.salutations, "Salutations", io))
    return {Outcome::kSalutationsTable, ""};
  return {};
}

bool loadNameTable(FILE* log, const std::string& displayName, const std::string& path,
                   ItemList<std::string>& list, const char* tableWord, FileIo& io) {
  FILE* f = openForRead(io, path);
  if (!f) return false;
  bool result = true;
  int record = 0;
  std::string text;
  for (;;) {
    bool failed = false;
    if (!readRecord(io, f, text, failed)) {
      result = !failed;
      break;
    }
    if (!text.empty() && text[0] == kCtrlZ) break;
    ++record;
    stripLineEnd(text);
    if (text.size() >= kLineLimit) {
      writeLogText(io, log,
                   std::string("Name ") + tableWord + " file (" + displayName +
                       ")\n  contains a record longer than 4096 bytes at record number " +
                       std::to_string(record));
      result = false;
      break;
    }
    trimRight(text);
    unsigned char c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      writeLogText(io, log,
                   std::string("Name ") + tableWord + " file (" + displayName +
                       ")\n  contains a single-character alpha value (" + static_cast<char>(c) +
                       ") in record " + std::to_string(record) + ".  It is ignored.\n");
      continue;
    }
    if (!list.append(text)) {
      result = false;
      break;
    }
  }
  io.close(f);
  return result;
}

}  // namespace ac
