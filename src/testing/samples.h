// The bundled samples as the end-to-end tests drive them: the keys a user
// types on each screen and the import files they give.
#pragma once

#include <string>
#include <vector>

namespace ac::testing {

// The delimited sample with header record 1: NAME, ADDRESS, CITY STATE ZIP,
// PHONE, BIRTH DATE, COMPANY matched to their database fields.
std::vector<int> sampleMatchupKeys();
// The columnar sample's five columns marked over its header line.
std::vector<int> sampleMarkingKeys();
std::vector<int> columnarMatchupKeys();

// A line whose quotes do not pair, added after the delimited sample.
extern const std::string kBadLine;
extern const char kSampleImport[];
extern const char kSampleLog[];
extern const char kColumnarImport[];

}  // namespace ac::testing
