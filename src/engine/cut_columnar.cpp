#include <algorithm>

#include "engine/columns.h"
#include "util/text.h"

namespace ac {

int cutColumnarLine(const std::string& line, ValueList& out, const ColumnList& columns) {
  out.destroy();
  const int length = static_cast<int>(line.size());
  for (const ColumnDef& c : columns) {
    if (c.first > length) break;
    int first = std::max<int>(c.first, 1);
    int last = std::min<int>(c.last, length);
    int n = std::min(last - first + 1, kValueMax);
    if (n < 0) n = 0;
    std::string_view cut(line.data() + first - 1, static_cast<size_t>(n));
    out.append(trimChar(cut, 'B', ' '));
  }
  return 0;
}

}  // namespace ac
