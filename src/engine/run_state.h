// The run's plain state, in the pieces that the engine's functions take: the
// files and name tables, the conversion setup, the template session.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/charset.h"
#include "engine/column_def.h"
#include "engine/file_io.h"
#include "engine/parsers.h"
#include "engine/records.h"
#include "engine/template_entry.h"
#include "util/item_list.h"

namespace ac {

struct LineIndex;

// The parameter file's files, their streams, the name tables and the line
// index of the input file.
struct RunFiles {
  RunFiles();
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

  FILE* inputStream = nullptr;   // binary read
  FILE* outputStream = nullptr;  // binary write
  FILE* logStream = nullptr;     // text write

  ItemList<std::string> separators, suffixes, salutations;

  int32_t lineCount = 0;
  // In characters: what screens scroll by and columns count.
  uint16_t longestLineLength = 0;
  // What ends the input file's lines, as the scan found: LF (CR LF alike),
  // or CR for a file with CR line ends only.
  char lineEnd = '\n';
  // Found by the scan; lines are read and shown in it.
  Charset charset = Charset::kPc;
  std::unique_ptr<LineIndex> lineIndex;

  // Two-digit years of birth dates are read by the year the run started in.
  int runYear = currentYear();

  // Every read and write of the input, spill, output and log files.
  FileIo* io = &systemFileIo();
};

// What the conversion needs to know of the file's layout and the matches.
struct ConversionSetup {
  // 1 delimited, 2 columnar: set by the flows, read by the template save to
  // mark the template's kind.
  int16_t fileKind = 0;
  uint8_t separatorChar = 0;
  uint8_t surroundChar = 0;
  uint8_t commentChar = 0;
  int32_t headerRecord = 0;
  uint16_t inputFieldCount = 0;
  // The columnar form's comment indicator: it keeps its last value from one
  // run of the columnar flow to the next (0 = none).
  uint8_t columnarCommentChar = '*';

  ItemList<ColumnDef> columnList;
  ItemList<InputField> inputFieldList;
  ItemList<FieldMatchup> matchupList;
};

// The template store as the run knows it: its directory, and the template in use.
struct TemplateSession {
  ItemList<TemplateEntry> templateDirectory;
  StoreHeader storeHeader;
  int16_t templateLoaded = 0;
  int16_t selectedTemplate = 0;
  int16_t setupChanged = 0;

  // Every read and write of the store.
  FileIo* io = &systemFileIo();
};

}  // namespace ac
