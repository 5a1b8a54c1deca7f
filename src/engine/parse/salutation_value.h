// Whether a whole value is a salutation, as a header column's values tell
// SALUTATION from a job TITLE.
#pragma once

#include <string_view>

#include "engine/core/charset.h"
#include "engine/parse/name_parser.h"

namespace ac {

// True when `value`'s words are exactly those of one entry of `salutations`,
// compared as the name parser compares them: upper case, commas and periods
// counting as blanks (Mr. is MR, M.D. is M D).
bool isSalutationValue(std::string_view value, const NameTable& salutations, Charset charset = Charset::kPc);

}  // namespace ac
