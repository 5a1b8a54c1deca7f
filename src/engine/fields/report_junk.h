// The lines of a printed report that hold no record: rule lines under the
// column titles and the page titles that repeat on every page. A columnar
// file's conversion passes over them as it does comment lines; nothing of it
// is stored in a template.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lines/line_index.h"

namespace ac {

// Only '-', '=', '_', '*', '+', '|' and blanks, at least three of the former.
bool isRuleLine(std::string_view line);

class ReportJunk {
 public:
  // Page headers are the header record and the non-blank lines before it;
  // none without a header record.
  static ReportJunk ofFile(LineIndex& lines, int32_t headerRecord);

  void addPageHeader(std::string_view line);
  // A rule line, or a line equal to a page header once blanks and digits
  // are ignored (page numbers and dates change from page to page).
  bool isJunk(std::string_view line) const;

 private:
  std::vector<std::string> pageHeaders_;
};

}  // namespace ac
