#include "frame/exit_codes.h"

namespace ac {

const char* exitCodeMeaning(int code) {
  switch (code) {
    case 0: return "the conversion is complete";
    case 2: return "standard input and output must be a terminal";
    case 4: return "the parameter file is missing or not eight lines of at most 127 characters";
    case 8: return "the input file cannot be used (missing, unreadable, empty, or a line of 4096 or more characters)";
    case 12: return "the output file cannot be written";
    case 13: return "the log file cannot be created";
    case 14: return "the Separators table cannot be loaded";
    case 15: return "the Suffixes table cannot be loaded";
    case 16: return "ended by the user";
    case 17: return "the Salutations table cannot be loaded";
    case 18: return "the line index could not get its memory or temporary file";
    default: return "";
  }
}

}  // namespace ac
