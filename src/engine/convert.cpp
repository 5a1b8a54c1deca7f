#include "engine/convert.h"

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/columns.h"
#include "engine/line_index.h"
#include "engine/line_pipeline.h"
#include "engine/name_parser.h"
#include "engine/parsers.h"
#include "engine/record_writer.h"
#include "engine/place_parser.h"
#include "util/paths.h"

namespace ac {

namespace {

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
      : names_(NameTables{files.separators, files.suffixes, files.salutations}),
        runYear_(files.runYear) {
    // ZIP4EXT (the city/state/ZIP part 0) takes the +4 of the field it is matched to.
    for (const FieldMatchup& m : setup.matchupList)
      if (m.kind == kCityStateZipKind && m.part == 0) zip4Field_ = m.inputFieldNumber;
  }

  // The element of value `v` for target `m` of input field `f`, by the target's kind.
  bool parse(const FieldMatchup& m, const InputField& f, std::string_view v, std::string& result) {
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
    bool holds(std::string_view v, int formatCode) const {
      return valid && formatCode == format && v == value;
    }
    void keep(std::string_view v, int formatCode, Elements e) {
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

// The targets a record has fields for: the matchups up to the last matched
// one, each with the input field it takes its value from (null for none).
struct Target {
  const FieldMatchup* matchup;
  const InputField* field;
};

std::vector<Target> recordTargets(const ConversionSetup& setup, int fieldCount) {
  std::vector<Target> targets;
  for (const FieldMatchup& m : setup.matchupList) {
    if (static_cast<int>(targets.size()) >= fieldCount) break;
    const InputField* f = m.inputFieldNumber > 0 ? setup.inputFieldList.itemAt(m.inputFieldNumber) : nullptr;
    targets.push_back({&m, f});
  }
  return targets;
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

// Turns lines into import records, one thread's worth: the parsers keep what
// they made of the last value, and the scratch space is reused from line to line.
class RecordMaker {
 public:
  RecordMaker(const RunFiles& files, const ConversionSetup& setup, const std::vector<Target>& targets)
      : parsers_(files, setup), targets_(targets) {}

  // Appends the record of `values` with its CR LF to `out`; false (nothing
  // appended) when every field of it is empty.
  bool append(const ValueViews& lineValues, std::string& out) {
    const size_t start = out.size();
    bool nonEmpty = false;
    for (size_t j = 0; j < targets_.size(); ++j) {
      std::string_view value = targetValue(targets_[j], lineValues);
      size_t first = value.find_first_not_of(' ');
      if (first != std::string_view::npos) {
        nonEmpty = true;
        appendField(out, value.substr(first));
      }
      if (j + 1 < targets_.size()) out.push_back(',');
    }
    if (!nonEmpty) {
      out.resize(start);
      return false;
    }
    out.append("\r\n");
    return true;
  }

  std::string line;  // the line being converted, as the splitter leaves it
  ValueViews values;

 private:
  // The value that the target takes from the line, before its leading blanks go.
  std::string_view targetValue(const Target& t, const ValueViews& lineValues) {
    const FieldMatchup& m = *t.matchup;
    if (m.inputFieldNumber <= 0 || static_cast<size_t>(m.inputFieldNumber) > lineValues.size()) return {};
    std::string_view v = lineValues[static_cast<size_t>(m.inputFieldNumber - 1)];
    if (!t.field || t.field->formatChosen != 1 || v.empty()) return v;
    return parsers_.parse(m, *t.field, v, result_) ? std::string_view(result_) : std::string_view();
  }

  FieldParsers parsers_;
  const std::vector<Target>& targets_;
  std::string result_;
};

// One batch of the conversion: its lines, then their records and log text.
struct ConvertBatch : LineBatch {
  std::string records;
  std::string log;
  std::vector<OutputMark> marks;  // the lines that gave a record or log text
  int32_t lastReached = 0;        // the last line that reached the writer

  void reset() {
    clearLines();
    records.clear();
    log.clear();
    marks.clear();
    lastReached = 0;
  }
};

}  // namespace

Result writeOutputRecord(RunFiles& files, const ConversionSetup& setup, FILE* output, FILE* log,
                         std::string& record, const ValueList& values, int fieldCount, int32_t lineNumber) {
  const std::vector<Target> targets = recordTargets(setup, fieldCount);
  RecordMaker maker(files, setup, targets);
  ValueViews views;
  for (const std::string& v : values) views.push_back(v);
  record.clear();
  if (!maker.append(views, record)) return {};
  if (std::fwrite(record.data(), 1, record.size(), output) < record.size()) {
    bool ignored = true;
    const bool own = output == files.outputStream;
    closeOutput(files, output, ignored);
    return outputDiskFull(files, own, log, lineNumber);
  }
  return {};
}

Result convertLines(RunFiles& files, ConversionSetup& setup, FILE* output, FILE* log, int fileKind,
                    Progress& progress, Cancellation& cancel) {
  const std::vector<Target> targets = recordTargets(setup, lastMatchedTarget(setup));
  tbb::enumerable_thread_specific<std::unique_ptr<RecordMaker>> makers;
  const bool ownOutput = output == files.outputStream;
  RecordWriter writer(output, log);
  std::atomic<bool> writeFailed{false};
  bool cancelled = false;
  int32_t next = 1;
  int32_t lastConverted = 0;

  // In line order: the index, progress, the question whether to go on.
  auto fill = [&](ConvertBatch& b) {
    for (; !b.full(); ++next) {
      if (next > files.lineCount || cancelled || writeFailed.load(std::memory_order_relaxed)) break;
      LineEntry* e = LineIndexGet(files, next);
      const bool take = e && next != setup.headerRecord && !e->skip;
      if (take && !b.fits(*e)) break;  // the next batch begins with it
      if (next % 10 == 0) {
        progress.advance(next, files.lineCount);
        if (cancel.cancelled()) {
          cancelled = true;
          break;
        }
      }
      if (take) b.add(*e, next);
    }
    b.read(files.inputStream);
    return !b.lines.empty();
  };

  // On any thread: each line's record and log text.
  auto work = [&](ConvertBatch& b) {
    std::unique_ptr<RecordMaker>& mine = makers.local();
    if (!mine) mine = std::make_unique<RecordMaker>(files, setup, targets);
    RecordMaker& maker = *mine;
    for (const LineBatch::Line& l : b.lines) {
      maker.line.assign(b.textOf(l));
      const size_t logBefore = b.log.size();
      if (fileKind == 1) {
        splitDelimitedViews(maker.line, &b.log, maker.values, l.number, setup.separatorChar,
                            setup.surroundChar);
      } else {
        // No pass marks a columnar file's comment lines; its first character
        // tells them (a blank there is data).
        if (setup.commentChar != 0 && !maker.line.empty() &&
            static_cast<uint8_t>(maker.line[0]) == setup.commentChar)
          continue;
        cutColumnarViews(maker.line, maker.values, setup.columnList);
        if (maker.values.empty()) continue;
      }
      b.lastReached = l.number;
      if (maker.append(maker.values, b.records) || b.log.size() > logBefore)
        b.marks.push_back({l.number, b.records.size(), b.log.size()});
    }
  };

  // In line order: records and log text written.
  auto finish = [&](ConvertBatch& b) {
    if (writer.failed()) return;
    writer.take(b.records, b.log, b.marks);
    if (b.lastReached) lastConverted = b.lastReached;
    if (writer.failed()) writeFailed = true;
  };

  runOrderedPipeline<ConvertBatch>(fill, work, finish);

  Result status;
  if (!writer.failed()) writer.flush();
  if (writer.failed()) {
    bool ignored = true;
    closeOutput(files, output, ignored);
    status = outputDiskFull(files, ownOutput, log, writer.failedLine());
  } else if (cancelled) {
    // A stopped conversion leaves no partial import file for the host to read.
    bool ignored = true;
    closeOutput(files, output, ignored);
    if (ownOutput) std::remove(resolveForCreate(files.outputPath).c_str());
    status = {Outcome::kCancelled, ""};
  } else {
    // A failure to close is the same full disk as a short write.
    bool ok = true;
    closeOutput(files, output, ok);
    if (!ok) status = outputDiskFull(files, ownOutput, log, lastConverted);
  }

  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  return status;
}

}  // namespace ac
