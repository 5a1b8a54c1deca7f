#include "engine/convert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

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

// The number of the last matched target: every record ends with it.
int lastMatchedTarget(const ConversionSetup& setup) {
  int n = 0;
  for (const FieldMatchup& m : setup.matchupList)
    if (m.inputFieldNumber != 0) n = m.targetNumber;
  return n;
}

void closeOutput(RunFiles& files, FILE* output, bool& ok) {
  if (std::fclose(output) != 0) ok = false;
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

// writeOutputRecord with the parsers that the conversion keeps for all its
// lines.
Result writeRecord(RunFiles& files, const ConversionSetup& setup, FieldParsers& parsers, FILE* output,
                   FILE* log, std::string& record, const ValueList& values, int fieldCount,
                   int32_t lineNumber) {
  record.clear();
  int nonEmpty = 0;
  std::string result;
  int j = 0;
  for (const FieldMatchup& m : setup.matchupList) {
    if (j >= fieldCount) break;
    std::string_view value = targetValue(setup, parsers, m, values, result);
    size_t start = value.find_first_not_of(' ');
    value = start == std::string_view::npos ? std::string_view() : value.substr(start);
    if (!value.empty()) {
      ++nonEmpty;
      appendField(record, value);
    }
    if (j + 1 < fieldCount) record.push_back(',');
    ++j;
  }
  if (nonEmpty == 0) return {};

  record.append("\r\n");
  if (std::fwrite(record.data(), 1, record.size(), output) < record.size()) {
    bool ignored = true;
    const bool own = output == files.outputStream;
    closeOutput(files, output, ignored);
    return outputDiskFull(files, own, log, lineNumber);
  }
  return {};
}

}  // namespace

Result writeOutputRecord(RunFiles& files, const ConversionSetup& setup, FILE* output, FILE* log,
                         std::string& record, const ValueList& values, int fieldCount, int32_t lineNumber) {
  FieldParsers parsers(files, setup);
  return writeRecord(files, setup, parsers, output, log, record, values, fieldCount, lineNumber);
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
  Result status;
  const bool ownOutput = output == files.outputStream;
  bool cancelled = false;
  int32_t lastConverted = 0;
  for (int32_t i = 1;; ++i) {
    LineEntry* e = LineIndexGet(files, i);
    if (i > files.lineCount || !status.ok()) break;
    if (i % 10 == 0) {
      progress.advance(i, files.lineCount);
      if (cancel.cancelled()) {
        cancelled = true;
        break;
      }
    }
    if (!e || i == setup.headerRecord || e->skip) continue;
    ReadLineText(files, *e, &line);
    if (fileKind == 1) {
      splitDelimitedLine(line, log, values, i, setup.separatorChar, setup.surroundChar, files.charset);
    } else {
      // No pass marks a columnar file's comment lines; its first character
      // tells them (a blank there is data).
      if (setup.commentChar != 0 && !line.empty() && static_cast<uint8_t>(line[0]) == setup.commentChar)
        continue;
      cutColumnarLine(line, values, setup.columnList, files.charset);
      if (values.empty()) continue;
    }
    status = writeRecord(files, setup, parsers, output, log, record, values, n, i);
    lastConverted = i;
  }
  values.destroy();

  if (cancelled) {
    // A stopped conversion leaves no partial import file for the host to read.
    bool ignored = true;
    closeOutput(files, output, ignored);
    if (ownOutput) std::remove(resolveForCreate(files.outputPath).c_str());
    status = {Outcome::kCancelled, ""};
  } else if (status.ok()) {
    // Records still in the stream's buffer reach the disk only here; a failure
    // now is the same full disk as a short write.
    bool ok = std::fflush(output) == 0;
    closeOutput(files, output, ok);
    if (!ok) status = outputDiskFull(files, ownOutput, log, lastConverted);
  }

  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  return status;
}

}  // namespace ac
