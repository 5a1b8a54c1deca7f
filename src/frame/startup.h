// Start-up and shutdown: the parameter file, the streams, the name tables.
#pragma once

#include <string>

#include "util/item_list.h"

namespace ac {

struct ProgramState;

inline constexpr int kParamLineMax = 127;
inline constexpr int kParamLines = 8;
inline constexpr int kReadLimit = 4096;

// 0, or one of the exit codes 4, 8, 12, 13, 14, 15, 17, 18.
int readParameters(ProgramState& st, int argc, char** argv);
// 1 loaded, 0 failed. `displayName` is the name the log shows, `path` the one opened.
int loadNameTable(ProgramState& st, const std::string& displayName, const std::string& path,
                  ItemList<std::string>& list, const char* tableWord);
// The one way out: line index closed and its file deleted, streams closed, the
// user's screen back, lists freed. Safe to call twice.
void shutdown(ProgramState& st);

}  // namespace ac
