// The files of one run as the parameter file names them: their names, the
// output and log streams, the name tables and the input's line index.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/file_io.h"
#include "engine/lines/line_index.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/run/workbook_input.h"
#include "util/item_list.h"

namespace ac {

struct RunFiles {
  RunFiles() = default;
  // A run that unwinds without closeRunFiles still closes its streams.
  ~RunFiles();
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  // Parameters, upper-cased as screens show them.
  std::string inputFileName, workDirectory, outputFileName, logFileName, programDirectory;
  // The same names as written in the parameter file: files are reached by these
  // on a file system that distinguishes case.
  std::string inputPath, workPath, outputPath, logPath, programPath;
  // Lines 5, 6 and 7, the name tables: Salutations, Separators, Suffixes.
  std::string tableNames[3], tablePaths[3];

  FILE* outputStream = nullptr;  // binary write
  FILE* logStream = nullptr;     // text write

  ItemList<std::string> separators, suffixes, salutations;

  // The input file (its stream, what the scan found) and its lines.
  LineIndex lineIndex;
  // Set when the input is a workbook: the line index then reads its sheet's text.
  std::unique_ptr<WorkbookInput> workbook;

  // Two-digit years of birth dates are read by the year the run started in.
  int runDate = currentDate();

  // Every read and write of the output and log files; the line index has its
  // own (setIo sets both).
  FileIo* io = &systemFileIo();
  void setIo(FileIo& fileIo) {
    io = &fileIo;
    lineIndex.io = &fileIo;
  }

  // The name tables as the parsers take them, in the input's character set.
  NameTables nameTables() const { return {separators, suffixes, salutations, lineIndex.charset}; }
};

// The line index and its spill file closed, the input, output and log
// streams closed. Safe to call twice.
void closeRunFiles(RunFiles& files);

}  // namespace ac
