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
#include "engine/log_text.h"
#include "engine/name_parser.h"
#include "engine/parsers.h"
#include "engine/place_parser.h"
#include "engine/record_writer.h"
#include "util/paths.h"

namespace ac {

namespace {

// The lines the conversion takes: not the header record, nor one the scan
// or the delimited pass marked skip.
bool takesLine(const ConversionSetup& setup, int32_t number, const LineEntry* e) {
  return e && number != setup.headerRecord && !e->skip;
}

// No pass marks a columnar file's comment lines; its first character tells
// them (a blank there is data).
bool isColumnarComment(std::string_view line, uint8_t comment) {
  return comment != 0 && !line.empty() && static_cast<uint8_t>(line[0]) == comment;
}

constexpr char kDiskFull[] = "Output disk is full";
constexpr char kValueCut[] = "Value cut to 100 characters in line: %li, field %i\n";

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
// Copies, so that each thread reads its own.
struct Target {
  FieldMatchup matchup;
  InputField field;
  bool hasField;
};

std::vector<Target> recordTargets(const ConversionSetup& setup, int fieldCount) {
  std::vector<Target> targets;
  for (const FieldMatchup& m : setup.matchupList) {
    if (static_cast<int>(targets.size()) >= fieldCount) break;
    const InputField* f = m.inputFieldNumber > 0 ? setup.inputFieldList.itemAt(m.inputFieldNumber) : nullptr;
    targets.push_back({m, f ? *f : InputField{}, f != nullptr});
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
  // What it reads for every line is its own copy: shared with the serial
  // stages' counters, a cache line would go back and forth between the cores.
  RecordMaker(const RunFiles& files, const ConversionSetup& setup, const std::vector<Target>& targets,
              int fileKind = 1)
      : parsers_(files, setup),
        targets_(targets),
        columns_(setup.columnList),
        fileKind_(fileKind),
        separator_(setup.separatorChar),
        surround_(setup.surroundChar),
        comment_(setup.commentChar),
        charset_(files.charset) {
    // A cut is logged only for a field that some target takes.
    for (const FieldMatchup& m : setup.matchupList) {
      if (m.inputFieldNumber <= 0) continue;
      if (matched_.size() <= static_cast<size_t>(m.inputFieldNumber)) matched_.resize(m.inputFieldNumber + 1u);
      matched_[static_cast<size_t>(m.inputFieldNumber)] = true;
    }
  }

  // Hands `sink`(j, value) the value of each target (j from 0), leading
  // blanks removed: what the import record holds and the preview shows, so
  // the two cannot disagree.
  template <class Sink>
  void forEachValue(const ValueViews& lineValues, Sink&& sink) {
    for (size_t j = 0; j < targets_.size(); ++j) {
      std::string_view value = targetValue(targets_[j], lineValues);
      size_t first = value.find_first_not_of(' ');
      sink(j, first == std::string_view::npos ? std::string_view() : value.substr(first));
    }
  }

  // Appends the record of `lineValues` with its CR LF to `out`; false
  // (nothing appended) when every field of it is empty.
  bool append(const ValueViews& lineValues, std::string& out) {
    const size_t start = out.size();
    bool nonEmpty = false;
    forEachValue(lineValues, [&](size_t j, std::string_view value) {
      if (!value.empty()) {
        nonEmpty = true;
        appendField(out, value);
      }
      if (j + 1 < targets_.size()) out.push_back(',');
    });
    if (!nonEmpty) {
      out.resize(start);
      return false;
    }
    out.append("\r\n");
    return true;
  }

  // The log lines of the values in `cut` that a target takes, once each and
  // in field order: they come before the line's record.
  void appendCutLines(const CutValues& cutFields, int32_t lineNumber, std::string& log) const {
    for (int field : cutFields)
      if (static_cast<size_t>(field) < matched_.size() && matched_[static_cast<size_t>(field)])
        appendFormatted(log, kValueCut, {static_cast<long>(lineNumber), static_cast<long>(field)});
  }

  // Line `number` of the file: its record and log text appended to those of
  // the batch; false for a line the conversion passes over (a columnar
  // file's comment line, a line with no columns).
  bool convert(std::string_view text, int32_t number, std::string& records, std::string& log) {
    line_.assign(text);
    if (fileKind_ == 1) {
      splitDelimitedViews(line_, &log, values_, number, separator_, surround_, charset_, &cut_);
    } else {
      if (isColumnarComment(line_, comment_)) return false;
      cutColumnarViews(line_, values_, columns_, charset_, &cut_);
      if (values_.empty()) return false;
    }
    appendCutLines(cut_, number, log);
    append(values_, records);
    return true;
  }

 private:
  // The value that the target takes from the line, before its leading blanks go.
  std::string_view targetValue(const Target& t, const ValueViews& lineValues) {
    const FieldMatchup& m = t.matchup;
    if (m.inputFieldNumber <= 0 || static_cast<size_t>(m.inputFieldNumber) > lineValues.size()) return {};
    std::string_view v = lineValues[static_cast<size_t>(m.inputFieldNumber - 1)];
    if (!t.hasField || t.field.formatChosen != 1 || v.empty()) return v;
    return parsers_.parse(m, t.field, v, result_) ? std::string_view(result_) : std::string_view();
  }

  FieldParsers parsers_;
  const std::vector<Target> targets_;
  const ColumnList& columns_;  // its nodes are not written while lines convert
  const int fileKind_;
  const uint8_t separator_, surround_, comment_;
  const Charset charset_;
  std::vector<bool> matched_;  // by input field number
  std::string result_;
  std::string line_;  // the line being converted, as the splitter leaves it
  ValueViews values_;
  CutValues cut_;
};

ValueViews viewsOf(const ValueList& values) {
  ValueViews views;
  for (const std::string& v : values) views.push_back(v);
  return views;
}

// Where the conversion stopped before its last line, and why.
struct Stop {
  int32_t line = 0;  // 0: it did not
  Outcome outcome = Outcome::kDone;
};

// One batch of the conversion: its lines, then their records and log text.
struct ConvertBatch : LineBatch {
  std::string records;
  std::string log;
  std::vector<OutputMark> marks;  // the lines that gave a record or log text
  int32_t lastReached = 0;        // the last line that reached the writer
  Stop stop;                      // the batch's lines end before this one

  void reset() {
    clearLines();
    records.clear();
    log.clear();
    marks.clear();
    lastReached = 0;
    stop = {};
  }
};

}  // namespace

int lastMatchedTarget(const ConversionSetup& setup) {
  int n = 0;
  for (const FieldMatchup& m : setup.matchupList)
    if (m.inputFieldNumber != 0) n = m.targetNumber;
  return n;
}

std::vector<std::string> targetValues(const RunFiles& files, const ConversionSetup& setup,
                                      const ValueList& values) {
  const std::vector<Target> targets = recordTargets(setup, lastMatchedTarget(setup));
  std::vector<std::string> out(targets.size());
  RecordMaker maker(files, setup, targets);
  maker.forEachValue(viewsOf(values), [&](size_t j, std::string_view value) { out[j].assign(value); });
  return out;
}

bool lineValues(RunFiles& files, const ConversionSetup& setup, int fileKind, int32_t lineNumber,
                ValueList& values) {
  values.destroy();
  LineEntry* e = LineIndexGet(files, lineNumber);
  if (lineNumber > files.lineCount || !takesLine(setup, lineNumber, e)) return false;
  std::string line;
  ReadLineText(files, *e, &line);
  if (fileKind == 1) {
    // Lines that do not split were marked skip by the delimited pass and logged there.
    splitDelimitedLine(line, nullptr, values, lineNumber, setup.separatorChar, setup.surroundChar,
                       files.charset);
    return true;
  }
  if (isColumnarComment(line, setup.commentChar)) return false;
  cutColumnarLine(line, values, setup.columnList, files.charset);
  return true;
}

Result writeOutputRecord(RunFiles& files, const ConversionSetup& setup, FILE* output, FILE* log,
                         std::string& record, const ValueList& values, int fieldCount, int32_t lineNumber,
                         const CutValues* cut) {
  const std::vector<Target> targets = recordTargets(setup, fieldCount);
  RecordMaker maker(files, setup, targets);
  if (cut && log) {
    std::string text;
    maker.appendCutLines(*cut, lineNumber, text);
    std::fwrite(text.data(), 1, text.size(), log);
  }
  record.clear();
  if (!maker.append(viewsOf(values), record)) return {};
  if (files.io->write(output, record.data(), record.size()) < record.size()) {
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
  RecordWriter writer(*files.io, output, log);
  std::atomic<bool> stopped{false};  // the last stage wants no more lines
  bool cancelled = false;
  Stop stop;  // seen by the first stage; acted on once the lines before it are written
  int32_t lastConverted = 0;
  // 64 bits: the count may be the largest 32-bit number.
  int64_t next = 1;

  // In line order: the index, the question whether to go on, progress, the read.
  LineEntryCursor ahead(files);
  auto fill = [&](ConvertBatch& b) {
    for (; !b.full() && next <= files.lineCount; ++next) {
      if (cancelled || stop.line || stopped.load(std::memory_order_relaxed)) break;
      const int32_t i = static_cast<int32_t>(next);
      const LineEntry* e = ahead.get(i);
      const bool take = takesLine(setup, i, e);
      if (take && !b.fits(*e)) break;  // the next batch begins with it
      // A break is acted on at once, also when the file has few lines.
      if (cancel.cancelled()) {
        cancelled = true;
        break;
      }
      if (i % 10 == 0) progress.advance(i, files.lineCount);
      if (!e && files.lineIndex && files.lineIndex->spillFailed) {
        b.stop = {i, Outcome::kLineIndexFailed};  // the window could not be read
        break;
      }
      if (take) b.add(*e, i);
    }
    if (int32_t changed = b.read(files)) b.stop = {changed, Outcome::kInputChanged};
    if (b.stop.line) stop = b.stop;
    return !b.lines.empty() || b.stop.line != 0;
  };

  // On any thread: each line's record and log text.
  auto work = [&](ConvertBatch& b) {
    std::unique_ptr<RecordMaker>& mine = makers.local();
    if (!mine) mine = std::make_unique<RecordMaker>(files, setup, targets, fileKind);
    RecordMaker& maker = *mine;
    for (const LineBatch::Line& l : b.lines) {
      if (b.stop.line && l.number >= b.stop.line) break;
      const size_t recordsBefore = b.records.size();
      const size_t logBefore = b.log.size();
      if (!maker.convert(b.textOf(l), l.number, b.records, b.log)) continue;
      b.lastReached = l.number;
      if (b.records.size() > recordsBefore || b.log.size() > logBefore)
        b.marks.push_back({l.number, b.records.size(), b.log.size()});
    }
  };

  // In line order: records and log text written.
  auto finish = [&](ConvertBatch& b) {
    if (writer.failed()) return;
    writer.take(b.records, b.log, b.marks);
    if (b.lastReached) lastConverted = b.lastReached;
    if (writer.failed() || b.stop.line) stopped = true;
  };

  runOrderedPipeline<ConvertBatch>(fill, work, finish);

  Result status;
  if (!writer.failed()) writer.flush();
  if (writer.failed()) {
    bool ignored = true;
    closeOutput(files, output, ignored);
    status = outputDiskFull(files, ownOutput, log, writer.failedLine());
  } else if (stop.line || cancelled) {
    if (stop.line) {
      // The lines before it are written, their log lines too: now its own.
      if (stop.outcome == Outcome::kInputChanged && files.lineIndex) files.lineIndex->inputChanged = true;
      status = LineIndexFault(files, log, stop.line);
    } else {
      status = {Outcome::kCancelled, ""};
    }
    // A stopped conversion leaves no partial import file for the host to read.
    bool ignored = true;
    closeOutput(files, output, ignored);
    if (ownOutput) std::remove(resolveForCreate(files.outputPath).c_str());
  } else {
    // A failure to close is the same full disk as a short write.
    bool ok = true;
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
