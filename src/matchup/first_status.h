// The matchup screen's first status: what the user should know before
// matching, in one row.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/charset.h"

namespace ac {

// The notices that apply (empty ones left out), in the order given, joined by
// "; " and cut to `chars` characters of `charset`.
std::string firstStatus(std::initializer_list<std::string_view> notices, size_t chars, Charset charset);

// "Header differs at field 53: 'Mailing Zip/Postal C', was 'Business Postal
// Code'": a template's stored name against the file's header.
std::string headerDiffersText(int field, std::string_view inFile, std::string_view stored);

}  // namespace ac
