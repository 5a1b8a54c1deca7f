// Columns proposed from a columnar file's lines: the positions that are blank
// on nearly every data line separate the columns.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/column_def.h"
#include "engine/fields/report_junk.h"
#include "engine/lines/line_index.h"

namespace ac {

// True for a line that holds no data: blank, a comment (its first character
// is `comment`) or report junk.
bool isNonDataLine(std::string_view line, uint8_t comment, const ReportJunk& junk);

// The first data line after the header record, 0 for none.
int32_t firstDataLine(LineIndex& lines, int32_t headerRecord, uint8_t comment, const ReportJunk& junk);

struct ColumnProposal {
  std::vector<ColumnDef> columns;
  int32_t linesUsed = 0;
};

inline constexpr int32_t kProposalLines = 1000;

// Over the first kProposalLines data lines after the header record: runs of
// positions blank on at least 95% of them (positions past a line's end are
// blank) separate the columns; a column runs from its first non-blank
// position to the position before the next column's start, the last to the
// longest of those lines' end. A column is joined to the one on its left
// when, on every line where it holds text, the left one's text ends one
// blank before that text.
ColumnProposal proposeColumns(LineIndex& lines, int32_t headerRecord, uint8_t comment,
                              const ReportJunk& junk);

// The header record a new columnar setup most likely has, 0 for none: with
// columns proposed from the first data lines as if the file had no header,
// the first of the first kHeaderGuessLines non-blank lines whose words start
// at more than half of the proposed columns' starts, none of whose column
// texts is only digits and punctuation, and where a column text or a word is
// a name F7 knows; when none of those lines holds such a name, such a line
// above a line with a column text that looks like a number.
inline constexpr int32_t kHeaderGuessLines = 20;
int32_t guessColumnarHeader(LineIndex& lines, uint8_t comment);

}  // namespace ac
