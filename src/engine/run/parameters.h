// The parameter file of eight lines, the files it names and the name tables.
#pragma once

#include <string>

#include "engine/core/outcome.h"
#include "engine/run/run_files.h"
#include "util/item_list.h"

namespace ac {

inline constexpr int kParamLineMax = 127;
inline constexpr int kParamLines = 8;

// The names of the parameter file at `path`: kDone or kBadParameters.
Result readParameterFile(RunFiles& files, const char* path);
// A reason of readParameterFile with the file's path, when it does not name it yet.
std::string namingParameterFile(const std::string& reason, const std::string& path);
// The input file opened for reading: kDone or kInputUnusable.
Result openInputFile(RunFiles& files);
// The output and the log file created or emptied: kDone, kOutputFailed, kLogFailed.
Result createOutputAndLog(RunFiles& files);
// Separators, Suffixes, Salutations, in this order, their messages going to
// `log`: kDone, kSeparatorsTable, kSuffixesTable, kSalutationsTable.
Result loadNameTables(RunFiles& files, FILE* log);
// True when loaded. `displayName` is the name the log shows, `path` the one opened.
bool loadNameTable(FILE* log, const std::string& displayName, const std::string& path,
                   ItemList<std::string>& list, const char* tableWord, FileIo& io = systemFileIo());

}  // namespace ac
