// The conversion written one record at a time, the plain way: what the
// pipelined conversion's bytes are held to in tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/convert/field_parsers.h"
#include "engine/core/conversion_setup.h"
#include "engine/core/file_io.h"
#include "engine/core/outcome.h"
#include "engine/fields/splitter.h"

namespace ac {

// kDone (written, or nothing to write) or kOutputFailed (disk full: the
// stream is closed). Each value in `cut` that a target takes is logged as
// cut first.
Result writeOutputRecord(FileIo& io, const ParseContext& context, const ConversionSetup& setup, FILE* output,
                         FILE* log, std::string& record, const ValueList& values, int fieldCount,
                         int32_t lineNumber, const CutValues* cut = nullptr);

}  // namespace ac
