// Whether a saved template fits the scanned file: a template made for another
// layout would put values under the wrong targets with nothing said.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/conversion_setup.h"
#include "engine/core/template_entry.h"
#include "engine/lines/line_index.h"

namespace ac {

// The data lines the rules without a header record look at.
inline constexpr int kFitSampleLines = 1000;

// Why `setup` (the template `e` loaded and its layout set, the header record
// 0 when its line does not split) does not fit `lines`, as one clause
// ("field 3 is 'E-mail' in the file and 'Phone' in the template"); none when
// it fits. Control bytes of names are shown as \x01 and the like.
std::optional<std::string> templateMisfit(LineIndex& lines, const ConversionSetup& setup,
                                          const TemplateEntry& e);

// The highest input field number a match names; 0 for none.
int lastMatchedField(const ConversionSetup& setup);

}  // namespace ac
