// Cutting a columnar line into its values by the marked columns, and the
// column list the marking screen edits.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/charset.h"
#include "engine/core/column_def.h"
#include "engine/fields/splitter.h"
#include "util/item_list.h"

namespace ac {
using ColumnList = ItemList<ColumnDef>;
// Positions count characters of the line in `charset`; `cut`, when given,
// receives the values that lost text to the cut.
int cutColumnarLine(const std::string& line, ValueList& out, const ColumnList& columns,
                    Charset charset = Charset::kPc, CutValues* cut = nullptr);
// The same cut with the values as views into `line`.
void cutColumnarViews(std::string_view line, ValueViews& out, const ColumnList& columns,
                      Charset charset = Charset::kPc, CutValues* cut = nullptr);
ColumnDef* findColumnAt(int position, ColumnList& columns);
void insertColumn(const ColumnDef& column, ColumnList& columns);
std::string buildRuler(int offset, int width = 80);
}  // namespace ac
