/*
 * Joins text first and cuts it last, so the row limit covers notices and separators alike.
 */
#include "matchup/first_status.h"

namespace ac {

std::string firstStatus(std::initializer_list<std::string_view> notices, size_t chars, Charset charset) {
  std::string status;
  for (std::string_view notice : notices) {
    if (notice.empty()) continue;
    if (!status.empty()) status += "; ";
    status += notice;
  }
  // The limit is turned into bytes after the join: "abcdef; ghij" at 8 characters keeps "abcdef;
  // ".
  status.resize(charBytes(status, chars, charset));
  return status;
}

std::string headerDiffersText(int field, std::string_view inFile, std::string_view stored) {
  return "Header differs at field " + std::to_string(field) + ": '" + std::string(inFile) + "', was '" +
         std::string(stored) + "'";
}

}  // namespace ac
