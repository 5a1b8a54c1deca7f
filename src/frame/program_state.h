// The run-wide values, one object passed to the code that needs it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/column_def.h"
#include "engine/parsers.h"
#include "engine/records.h"
#include "screen/screen.h"
#include "engine/template_entry.h"
#include "util/item_list.h"

namespace ac {

struct LineIndex;

inline constexpr char kTabDisplayChar = 0x1A;

struct ProgramState {
  explicit ProgramState(Console& console);
  ~ProgramState();
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  // Parameters, upper-cased as screens show them.
  std::string inputFileName, workDirectory, outputFileName, logFileName, programDirectory;
  // The same names as written in the parameter file: files are reached by these
  // on a file system that distinguishes case.
  std::string inputPath, workPath, outputPath, logPath, programPath;

  FILE* inputStream = nullptr;   // binary read
  FILE* outputStream = nullptr;  // binary write
  FILE* logStream = nullptr;     // text write

  ItemList<TemplateEntry> templateDirectory;
  StoreHeader storeHeader;
  ItemList<FieldMatchup> matchupList;
  ItemList<InputField> inputFieldList;
  ItemList<ColumnDef> columnList;
  ItemList<std::string> separators, suffixes, salutations;

  int32_t lineCount = 0;
  uint16_t longestLineLength = 0;

  Screen screen;
  std::unique_ptr<LineIndex> lineIndex;

  uint8_t separatorChar = 0;
  uint8_t surroundChar = 0;
  uint8_t commentChar = 0;
  int32_t headerRecord = 0;
  uint16_t inputFieldCount = 0;
  // The columnar form's comment indicator: it keeps its last value from one
  // run of the columnar flow to the next (0 = none).
  uint8_t columnarCommentChar = '*';

  int16_t templateLoaded = 0;
  int16_t selectedTemplate = 0;
  int16_t setupChanged = 0;
  // The kind of the flow in use, 1 delimited, 2 columnar: set by the flows,
  // read by the template save to mark the template's kind.
  int16_t fileKind = 0;

  // Why start-up refused a file, for standard error; empty when the exit
  // code says it all.
  std::string exitReason;

  // The help viewer's remembered index selection.
  int helpIndexChoice = 1;

  // Two-digit years of birth dates are read by the year the run started in.
  int runYear = currentYear();
};

}  // namespace ac
