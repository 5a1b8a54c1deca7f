/*
 * Builds one output record from one line's values, with a RecordMaker set up afresh in the call,
 * and writes the log text before the record itself.
 */
#include "engine/reference/record_by_record.h"

#include <vector>

#include "engine/convert/convert.h"
#include "engine/convert/import_record.h"

namespace ac {

Result writeOutputRecord(FileIo& io, const ParseContext& context, const ConversionSetup& setup, FILE* output,
                         FILE* log, std::string& record, const ValueList& values, int fieldCount,
                         int32_t lineNumber, const CutValues* cut) {
  const std::vector<Target> targets = recordTargets(setup, fieldCount);
  RecordMaker maker(context, setup, targets);
  std::string text;
  // Cut values go into the log text ahead of the values not understood, and both leave in one
  // write.
  if (cut && log) maker.appendCutLines(*cut, lineNumber, text);
  record.clear();
  const ValueViews views = viewsOf(values);
  const bool any = maker.append(views, record);
  if (log) {
    maker.appendNotUnderstood(views, lineNumber, text);
    writeLogText(io, log, text);
  }
  if (!any) return {};
  // A short write closes the output stream here, so the caller must not write to it or close it
  // again.
  if (io.write(output, record.data(), record.size()) < record.size()) {
    io.close(output);
    return outputDiskFull(io, log, lineNumber, 0);
  }
  return {};
}

}  // namespace ac
