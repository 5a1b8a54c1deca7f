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
#include "state/program_state.h"
#include "engine/line_index.h"
#include "util/paths.h"

namespace ac {

namespace {

constexpr char kTitle[] = "Converting file to Kelvanmoore import format";
constexpr size_t kBufferSize = 4097;
constexpr int kBoxHeight = 7;

// The number of the last matched target: every record ends with it.
int lastMatchedTarget(const ProgramState& st) {
  int n = 0;
  for (const FieldMatchup& m : st.setup.matchupList)
    if (m.inputFieldNumber != 0) n = m.targetNumber;
  return n;
}

void closeOutput(ProgramState& st, FILE* output, bool& ok) {
  if (std::fclose(output) != 0) ok = false;
  if (output == st.files.outputStream) st.files.outputStream = nullptr;
}

// No partial import file may be left for the host to read. The stream is
// already closed.
int outputDiskFull(ProgramState& st, FILE* log, int32_t lineNumber) {
  std::remove(resolveForCreate(st.files.outputPath).c_str());
  std::fprintf(log, "Output disk became full at record %i", static_cast<int>(lineNumber));
  st.screen.showStatus("Output disk is full");
  st.screen.beep(kToneError);
  return 12;
}

// The compound-value parsers of one conversion. The targets of one input
// field are parsed one after another from the same value, so each kind keeps
// what it made of its last value for the next target (the name parser its
// working copies, the others all the value's elements).
class FieldParsers {
 public:
  explicit FieldParsers(const ProgramState& st)
      : names_(NameTables{st.files.separators, st.files.suffixes, st.files.salutations}) {}

  // The element of value `v` for target `m` of input field `f`, by the target's kind.
  bool parse(const FieldMatchup& m, const InputField& f, const std::string& v, std::string& result) {
    switch (m.kind) {
      case kNameKind: return names_.parse(v, m.part, f.formatCode, result);
      case kCityStateZipKind:
        if (!place_.holds(v, f.formatCode))
          place_.keep(v, f.formatCode, cityStateZipElements(v, f.formatCode));
        return cityStateZipPart(place_.elements, m.part, result);
      case kDateKind: return parseDate(v, f.formatCode, result);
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
  LastValue<CityStateZip> place_;
  LastValue<PhoneNumber> phone_;
};

// The value that target `m` takes from the line, before its leading blanks go.
std::string_view targetValue(ProgramState& st, FieldParsers& parsers, const FieldMatchup& m,
                             const ValueList& values, std::string& result) {
  if (m.inputFieldNumber <= 0) return {};
  const std::string* v = values.itemAt(m.inputFieldNumber);
  if (!v) return {};
  const InputField* f = st.setup.inputFieldList.itemAt(m.inputFieldNumber);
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
int writeRecord(ProgramState& st, FieldParsers& parsers, FILE* output, FILE* log, std::string& record,
                const ValueList& values, int fieldCount, int32_t lineNumber) {
  record.clear();
  int nonEmpty = 0;
  std::string result;
  int j = 0;
  for (const FieldMatchup& m : st.setup.matchupList) {
    if (j >= fieldCount) break;
    std::string_view value = targetValue(st, parsers, m, values, result);
    size_t start = value.find_first_not_of(' ');
    value = start == std::string_view::npos ? std::string_view() : value.substr(start);
    if (!value.empty()) {
      ++nonEmpty;
      appendField(record, value);
    }
    if (j + 1 < fieldCount) record.push_back(',');
    ++j;
  }
  if (nonEmpty == 0) return 0;

  record.append("\r\n");
  if (std::fwrite(record.data(), 1, record.size(), output) < record.size()) {
    bool ignored = true;
    closeOutput(st, output, ignored);
    return outputDiskFull(st, log, lineNumber);
  }
  return 0;
}

}  // namespace

int writeOutputRecord(ProgramState& st, FILE* output, FILE* log, std::string& record,
                      const ValueList& values, int fieldCount, int32_t lineNumber) {
  FieldParsers parsers(st);
  return writeRecord(st, parsers, output, log, record, values, fieldCount, lineNumber);
}

int convertFile(ProgramState& st, FILE* output, FILE* log, int fileKind) {
  std::string line;
  std::string record;
  line.reserve(kBufferSize);
  record.reserve(kBufferSize);

  Screen& scr = st.screen;
  const int width = static_cast<int>(std::strlen(kTitle)) + 4;
  const int top = (scr.rows() - kBoxHeight) / 2;
  const int left = (scr.columns() - width) / 2;
  const int numberCol = left + 21;
  scr.saveRegion(-1, 0, 0, 0);
  scr.paintRect(8, 0, 0, 0, scr.rows(), scr.columns());
  scr.openBox(15, 2, top, left, kBoxHeight, width);
  scr.putChars(top + 2, left + 2, kTitle);
  scr.putChars(top + 3, left + 4, "Processing Line: ");
  scr.putChars(top + 3, numberCol, "1");
  scr.putChars(top + 4, left + 4, "             of: ");
  scr.putChars(top + 4, numberCol, std::to_string(st.files.lineCount));

  const int n = lastMatchedTarget(st);
  FieldParsers parsers(st);
  ValueList values;
  int status = 0;
  int32_t lastConverted = 0;
  for (int32_t i = 1;; ++i) {
    LineEntry* e = LineIndexGet(st, i);
    if (i > st.files.lineCount || status != 0) break;
    if (i % 10 == 0) {
      scr.putChars(top + 3, numberCol, std::to_string(i));
      scr.progressStep();
    }
    if (!e || i == st.setup.headerRecord || e->skip) continue;
    ReadLineText(st, *e, &line);
    if (fileKind == 1) {
      splitDelimitedLine(line, log, values, i, st.setup.separatorChar, st.setup.surroundChar);
    } else {
      // No pass marks a columnar file's comment lines; its first character
      // tells them (a blank there is data).
      if (st.setup.commentChar != 0 && !line.empty() && static_cast<uint8_t>(line[0]) == st.setup.commentChar)
        continue;
      cutColumnarLine(line, values, st.setup.columnList);
      if (values.empty()) continue;
    }
    status = writeRecord(st, parsers, output, log, record, values, n, i);
    lastConverted = i;
  }
  values.destroy();

  // Records still in the stream's buffer reach the disk only here; a failure
  // now is the same full disk as a short write.
  if (status == 0) {
    bool ok = std::fflush(output) == 0;
    closeOutput(st, output, ok);
    if (!ok) status = outputDiskFull(st, log, lastConverted);
  }

  scr.restoreRegion();
  scr.restoreRegion();
  if (status == 0) status = 64;
  st.setup.matchupList.destroy();
  st.setup.inputFieldList.destroy();
  scr.clearStatus();
  return status;
}

}  // namespace ac
