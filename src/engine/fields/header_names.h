// The names a header record gives the input fields, and the one way two such
// names are compared: a template's stored names against a file's header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/conversion_setup.h"
#include "engine/core/records.h"
#include "engine/lines/line_index.h"

namespace ac {

// A field's name as the input field list holds it: FIELD_n for an empty
// value, cut at a NUL and to 20 characters of `charset`.
std::string fieldName(std::string_view value, int number, Charset charset);

// The names of line `headerRecord`'s values, split or cut by `setup`'s kind
// (the comment indicator dropped from the first value), as fieldName gives
// them; empty when the line does not split (logged to `log`) or is not there.
std::vector<std::string> headerFieldNames(LineIndex& lines, const ConversionSetup& setup,
                                          int32_t headerRecord, FILE* log = nullptr);

// Whether two field names are the same: blanks at both ends dropped, A to Z
// without case.
bool sameFieldName(std::string_view a, std::string_view b);

// The number of the first of fields 1 to the smaller count whose name in
// `file` is not the one `stored` holds; 0 when none differs.
int firstDifferentName(const std::vector<std::string>& file, const std::vector<std::string>& stored);

// The names an input field list holds, in its order.
std::vector<std::string> namesOf(const ItemList<InputField>& fields);

}  // namespace ac
