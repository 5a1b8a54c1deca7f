#include "engine/convert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/columns.h"
#include "engine/name_parser.h"
#include "engine/parsers.h"
#include "engine/place_parser.h"
#include "engine/line_index.h"
#include "util/paths.h"

namespace ac {

namespace {

constexpr size_t kBufferSize = 4097;
constexpr char kDiskFull[] = "Output disk is full";

void closeOutput(RunFiles& files, FILE* output, bool& ok) {
  if (!files.io->close(output)) ok = false;
  if (output == files.outputStream) files.outputStream = nullptr;
}

// No partial import file may be left for the host to read. The stream is
// already closed; another stream than the run's own names no file of it.
Result outputDiskFull(const RunFiles& files, bool ownOutput, FILE* log, int32_t lineNumber) {
  if (ownOutput) std::remove(resolveForCreate(files.outputPath).c_str());
  std::fprintf(log, "Output disk became full at record %i", static_cast<int>(lineNumber));
  return {Outcome::kOutputFailed, kDiskFull};
}

// The compound-value parsers of one conversion. The targets of one input
// field are parsed one after another from the same value, so each kind keeps
// what it made of its last value for the next target (the name parser its
// working copies, the others all the value's elements).
class FieldParsers {
 public:
  FieldParsers(const RunFiles& files, const ConversionSetup& setup)
      : names_(NameTables{files.separators, files.suffixes, files.salutations, files.charset}),
        runYear_(files.runYear) {
    // ZIP4EXT (the city/state/ZIP part 0) takes the +4 of the field it is matched to.
    for (const FieldMatchup& m : setup.matchupList)
      if (m.kind == kCityStateZipKind && m.part == 0) zip4Field_ = m.inputFieldNumber;
  }

  // The element of value `v` for target `m` of input field `f`, by the target's kind.
  bool parse(const FieldMatchup& m, const InputField& f, const std::string& v, std::string& result) {
    switch (m.kind) {
      case kNameKind: return names_.parse(v, m.part, f.formatCode, result);
      case kCityStateZipKind: {
        const bool splitZip4 = zip4Field_ != 0 && m.inputFieldNumber == zip4Field_;
        // The split is part of what is kept: another field may give the same value.
        const int key = f.formatCode * 2 + splitZip4;
        if (!place_.holds(v, key)) place_.keep(v, key, cityStateZipElements(v, f.formatCode, splitZip4));
        return cityStateZipPart(place_.elements, m.part, result);
      }
      case kDateKind: return parseDate(v, f.formatCode, runYear_, result);
      case kTelephoneKind:
        // A telephone value has no format to tell apart.
        if (!phone_.holds(v, 0)) phone_.keep(v, 0, phoneElements(v));
        return phonePart(phone_.elements, m.part, result);
      default: return false;
    }
  }

 private:
  template <class Elements>
  struct LastValue {
    bool holds(const std::string& v, int formatCode) const {
      return valid && formatCode == format && v == value;
    }
    void keep(const std::string& v, int formatCode, Elements e) {
      valid = true;
      value = v;
      format = formatCode;
      elements = std::move(e);
    }
    bool valid = false;
    std::string value;
    int format = 0;
    Elements elements;
  };

  NameParser names_;
  int runYear_;
  int zip4Field_ = 0;  // the input field ZIP4EXT is matched to, 0 for none
  LastValue<CityStateZip> place_;
  LastValue<PhoneNumber> phone_;
};

// The value that target `m` takes from the line, before its leading blanks go.
std::string_view targetValue(const ConversionSetup& setup, FieldParsers& parsers, const FieldMatchup& m,
                             const ValueList& values, std::string& result) {
  if (m.inputFieldNumber <= 0) return {};
  const std::string* v = values.itemAt(m.inputFieldNumber);
  if (!v) return {};
  const InputField* f = setup.inputFieldList.itemAt(m.inputFieldNumber);
  if (!f || f->formatChosen != 1 || v->empty()) return *v;
  return parsers.parse(m, *f, *v, result) ? std::string_view(result) : std::string_view();
}

// The values of the line that lost text to the 100-character cut, once each
// and in field order, for the fields that some target takes.
void logCutValues(const ConversionSetup& setup, FILE* log, const CutValues& cut, int32_t lineNumber) {
  if (!log) return;
  for (int field : cut) {
    bool matched = false;
    for (const FieldMatchup& m : setup.matchupList) matched = matched || m.inputFieldNumber == field;
    if (matched)
      std::fprintf(log, "Value cut to 100 characters in line: %li, field %i\n", static_cast<long>(lineNumber),
                   field);
  }
}

void appendField(std::string& record, std::string_view value) {
  // One pass over the value: find_first_of would search the set once per character.
  if (std::none_of(value.begin(), value.end(), [](char c) { return c == '"' || c == ','; })) {
    record.append(value);
    return;
  }
  record.push_back('"');
  for (char c : value) {
    if (c == '"') record.push_back('"');
    record.push_back(c);
  }
  record.push_back('"');
}

// Hands `sink`(j, value) the value of each of the first `fieldCount` targets
// (j from 0), leading blanks removed: what the import record holds and the
// preview shows, so the two cannot disagree.
template <class Sink>
void forEachTargetValue(const ConversionSetup& setup, FieldParsers& parsers, const ValueList& values,
                        int fieldCount, std::string& result, Sink&& sink) {
  int j = 0;
  for (const FieldMatchup& m : setup.matchupList) {
    if (j >= fieldCount) break;
    std::string_view value = targetValue(setup, parsers, m, values, result);
    size_t start = value.find_first_not_of(' ');
    value = start == std::string_view::npos ? std::string_view() : value.substr(start);
    sink(j, value);
    ++j;
  }
}

// writeOutputRecord with the parsers that the conversion keeps for all its
// lines.
Result writeRecord(RunFiles& files, const ConversionSetup& setup, FieldParsers& parsers, FILE* output,
                   FILE* log, std::string& record, const ValueList& values, int fieldCount,
                   int32_t lineNumber, const CutValues* cut) {
  if (cut) logCutValues(setup, log, *cut, lineNumber);
  record.clear();
  int nonEmpty = 0;
  std::string result;
  forEachTargetValue(setup, parsers, values, fieldCount, result, [&](int j, std::string_view value) {
    if (!value.empty()) {
      ++nonEmpty;
      appendField(record, value);
    }
    if (j + 1 < fieldCount) record.push_back(',');
  });
  if (nonEmpty == 0) return {};

  record.append("\r\n");
  if (files.io->write(output, record.data(), record.size()) < record.size()) {
    bool ignored = true;
    const bool own = output == files.outputStream;
    closeOutput(files, output, ignored);
    return outputDiskFull(files, own, log, lineNumber);
  }
  return {};
}

}  // namespace

int lastMatchedTarget(const ConversionSetup& setup) {
  int n = 0;
  for (const FieldMatchup& m : setup.matchupList)
    if (m.inputFieldNumber != 0) n = m.targetNumber;
  return n;
}

std::vector<std::string> targetValues(const RunFiles& files, const ConversionSetup& setup,
                                      const ValueList& values) {
  const int n = lastMatchedTarget(setup);
  std::vector<std::string> out(static_cast<size_t>(n));
  FieldParsers parsers(files, setup);
  std::string result;
  forEachTargetValue(setup, parsers, values, n, result,
                     [&](int j, std::string_view value) { out[static_cast<size_t>(j)].assign(value); });
  return out;
}

bool lineValues(RunFiles& files, const ConversionSetup& setup, int fileKind, int32_t lineNumber,
                ValueList& values) {
  values.destroy();
  LineEntry* e = LineIndexGet(files, lineNumber);
  if (!e || lineNumber > files.lineCount || lineNumber == setup.headerRecord || e->skip) return false;
  std::string line;
  ReadLineText(files, *e, &line);
  if (fileKind == 1) {
    // Lines that do not split were marked skip by the delimited pass and logged there.
    splitDelimitedLine(line, nullptr, values, lineNumber, setup.separatorChar, setup.surroundChar,
                       files.charset);
    return true;
  }
  if (setup.commentChar != 0 && !line.empty() && static_cast<uint8_t>(line[0]) == setup.commentChar)
    return false;
  cutColumnarLine(line, values, setup.columnList, files.charset);
  return true;
}

Result writeOutputRecord(RunFiles& files, const ConversionSetup& setup, FILE* output, FILE* log,
                         std::string& record, const ValueList& values, int fieldCount, int32_t lineNumber,
                         const CutValues* cut) {
  FieldParsers parsers(files, setup);
  return writeRecord(files, setup, parsers, output, log, record, values, fieldCount, lineNumber, cut);
}

Result convertLines(RunFiles& files, ConversionSetup& setup, FILE* output, FILE* log, int fileKind,
                    Progress& progress, Cancellation& cancel) {
  std::string line;
  std::string record;
  line.reserve(kBufferSize);
  record.reserve(kBufferSize);

  const int n = lastMatchedTarget(setup);
  FieldParsers parsers(files, setup);
  ValueList values;
  CutValues cut;
  Result status;
  const bool ownOutput = output == files.outputStream;
  bool cancelled = false;
  int32_t lastConverted = 0;
  // 64 bits: the count may be the largest 32-bit number.
  for (int64_t at = 1; at <= files.lineCount && status.ok(); ++at) {
    const int32_t i = static_cast<int32_t>(at);
    LineEntry* e = LineIndexGet(files, i);
    // A break is acted on at once, also when the file has few lines.
    if (cancel.cancelled()) {
      cancelled = true;
      break;
    }
    if (i % 10 == 0) progress.advance(i, files.lineCount);
    if (!e) {
      status = LineIndexFault(files, log, i);  // the window could not be read
      continue;
    }
    if (i == setup.headerRecord || e->skip) continue;
    ReadLineText(files, *e, &line);
    status = LineIndexFault(files, log, i);
    if (!status.ok()) break;
    if (fileKind == 1) {
      splitDelimitedLine(line, log, values, i, setup.separatorChar, setup.surroundChar, files.charset, &cut);
    } else {
      // No pass marks a columnar file's comment lines; its first character
      // tells them (a blank there is data).
      if (setup.commentChar != 0 && !line.empty() && static_cast<uint8_t>(line[0]) == setup.commentChar)
        continue;
      cutColumnarLine(line, values, setup.columnList, files.charset, &cut);
      if (values.empty()) continue;
    }
    status = writeRecord(files, setup, parsers, output, log, record, values, n, i, &cut);
    lastConverted = i;
  }
  values.destroy();

  if (cancelled) status = {Outcome::kCancelled, ""};
  if (!status.ok() && status.outcome != Outcome::kOutputFailed) {
    // A stopped conversion leaves no partial import file for the host to read
    // (a full disk has removed it already).
    bool ignored = true;
    closeOutput(files, output, ignored);
    if (ownOutput) std::remove(resolveForCreate(files.outputPath).c_str());
  } else if (status.ok()) {
    // Records still in the stream's buffer reach the disk only here; a failure
    // now is the same full disk as a short write.
    bool ok = files.io->flush(output);
    closeOutput(files, output, ok);
    if (!ok) status = outputDiskFull(files, ownOutput, log, lastConverted);
  }
  // The import file is whole; a log that lost lines is said all the same.
  if (status.ok() && log && (!files.io->flush(log) || std::ferror(log)))
    status = {Outcome::kLogFailed, "The log file could not be written whole"};

  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  return status;
}

}  // namespace ac
