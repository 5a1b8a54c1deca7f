/*
 * Reads a run's file names from a parameter file, opens the run's streams and loads three name
 * tables into lists. The parameter file comes first, because the later steps take their paths from
 * the RunFiles it fills. Each step reports failure through its own Outcome, and the streams it
 * opens stay in RunFiles for the caller to close.
 */
#include "engine/parameters.h"

#include <cstdio>
#include <cstring>

#include "util/paths.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr char kCtrlZ = 26;

// One record of at most kReadLimit characters; false at the end or on error.
bool readRecord(FILE* f, std::string& out) {
  // The extra byte holds fgets' terminator. A longer record comes back in pieces, one per call, so
  // callers check the length.
  char buf[kReadLimit + 1];
  if (!std::fgets(buf, sizeof buf, f)) return false;
  out.assign(buf, std::strlen(buf));
  return true;
}

FILE* openForRead(const std::string& path) {
  return std::fopen(resolveExisting(path).c_str(), "rb");
}

}  // namespace

Result readParameterFile(RunFiles& files, const char* path) {
  std::string* display[kParamLines] = {&files.inputFileName, &files.workDirectory, &files.outputFileName,
                                       &files.logFileName,   &files.tableNames[0],  &files.tableNames[1],
                                       &files.tableNames[2], &files.programDirectory};
  std::string* written[kParamLines] = {&files.inputPath,     &files.workPath,      &files.outputPath,
                                       &files.logPath,       &files.tablePaths[0], &files.tablePaths[1],
                                       &files.tablePaths[2], &files.programPath};
  for (std::string* s : display) s->clear();
  files.inputStream = files.outputStream = files.logStream = nullptr;

  const Result bad{Outcome::kBadParameters, ""};
  FILE* params = openForRead(path);
  if (!params) return bad;

  bool ok = true;
  int lines = 0;
  std::string line;
  while (ok && readRecord(params, line)) {
    stripLineEnd(line);
    // Tested before the count, so an end mark after the last name is not taken for a line too
    // many.
    if (!line.empty() && line[0] == kCtrlZ) break;
    ++lines;
    std::string upper = upperAscii(line);
    // The count is checked before it indexes the arrays, so a surplus line, even a blank one,
    // fails instead of writing past their end.
    if (upper.size() > static_cast<size_t>(kParamLineMax) || lines > kParamLines) {
      ok = false;
      break;
    }
    *display[lines - 1] = upper;
    *written[lines - 1] = line;
  }
  std::fclose(params);
  if (!ok || lines != kParamLines) return bad;
  return {};
}

Result openInputFile(RunFiles& files) {
  if (!(files.inputStream = openForRead(files.inputPath))) return {Outcome::kInputUnusable, ""};
  return {};
}

Result createOutputAndLog(RunFiles& files) {
  if (!(files.outputStream = std::fopen(resolveForCreate(files.outputPath).c_str(), "wb")))
    return {Outcome::kOutputFailed, ""};
  // When this fails, the output stream is already open and its old contents are gone.
  if (!(files.logStream = std::fopen(resolveForCreate(files.logPath).c_str(), "w")))
    return {Outcome::kLogFailed, ""};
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
      // fgets fails alike at the end and on an error; only the end counts as success.
      result = std::ferror(f) == 0;
      break;
    }
    if (!text.empty() && text[0] == kCtrlZ) break;
    ++record;
    stripLineEnd(text);
    // Measured before trimming, so trailing blanks count. A piece that fills the buffer has no
    // line end and may continue in the next read.
    if (text.size() >= static_cast<size_t>(kReadLimit)) {
      std::fprintf(log, "Name %s file (%s)\n  contains a record longer than 4096 bytes at record number %i",
                   tableWord, displayName.c_str(), record);
      result = false;
      break;
    }
    trimRight(text);
    // Zero stands for any other length and fails both letter ranges: "B" is skipped, while "&",
    // "JR" and a blank record go on to the list.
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
  // The loop leaves by break, not return, so that the file is closed here. Entries appended before
  // a failure stay in the list.
  std::fclose(f);
  return result;
}

}  // namespace ac
