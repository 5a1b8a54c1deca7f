// Dates and times a workbook stores as ISO 8601 text (OpenDocument's
// office:date-value and office:time-value, an .xlsx `d` cell), written as
// the readers write a date serial: `YYYY-MM-DD`, ` HH:MM` after it when the
// time is not midnight, `HH:MM` for a time alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ac {

// "1962-03-14" or "1962-03-14T14:30:00[.5][Z|+01:00]": none when it is no such date.
std::optional<std::string> isoDateTimeText(std::string_view iso);

// A duration "PT14H30M00S" (hours past a day wrap, as a serial's fraction
// does): none when it is no such duration.
std::optional<std::string> isoDurationTimeText(std::string_view iso);

}  // namespace ac
