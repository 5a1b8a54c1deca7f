#include "engine/lines/readers/xlsx_workbook.h"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/lines/readers/cell_text.h"
#include "engine/lines/readers/iso_date_text.h"
#include "engine/lines/readers/sheet_limits.h"
#include "engine/lines/readers/xml_part.h"

namespace ac {

namespace {

constexpr const char* kPart = "the part";
constexpr const char* kSheet = "the sheet";

bool isTrue(const char* v) { return v && (std::string_view(v) == "1" || std::string_view(v) == "true"); }

template <typename T>
bool parseNumber(std::string_view s, T& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Blanks a <t> keeps only with xml:space="preserve".
std::string_view trimXmlSpace(std::string_view s) {
  const char* ws = " \t\r\n";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The text of a <t> inside an <si> or an <is>: the runs joined, phonetic
// runs left out.
class RichText {
 public:
  void start(std::string_view name, const char** attrs) {
    if (name == "rPh") ++phonetic_;
    if (name == "t" && !phonetic_) {
      inT_ = true;
      const char* space = XmlPart::attr(attrs, "space");
      preserve_ = space && std::string_view(space) == "preserve";
      t_.clear();
    }
  }
  void end(std::string_view name) {
    if (name == "rPh" && phonetic_) --phonetic_;
    if (name == "t" && inT_) {
      inT_ = false;
      const std::string_view t = preserve_ ? std::string_view(t_) : trimXmlSpace(t_);
      if (text_.size() < kRowTextCap) text_.append(t.substr(0, kRowTextCap - text_.size()));
    }
  }
  void chars(std::string_view s) {
    if (inT_ && t_.size() < kRowTextCap) t_.append(s.substr(0, kRowTextCap - t_.size()));
  }
  std::string take() {
    std::string t = decodeCellEscapes(text_);
    text_.clear();
    return t;
  }
  void reset() {
    text_.clear();
    inT_ = false;
    phonetic_ = 0;
  }

 private:
  std::string text_, t_;
  int phonetic_ = 0;
  bool inT_ = false, preserve_ = false;
};

struct SheetEntry {
  std::string relId;
  std::string part;
};

class WorkbookPart final : public XmlPart {
 public:
  std::vector<SheetInfo> sheets;
  std::vector<SheetEntry> entries;
  bool date1904 = false;

 protected:
  void start(std::string_view name, const char** attrs) override {
    if (name == "sheet") {
      const char* n = attr(attrs, "name");
      const char* id = attr(attrs, "id");
      const char* state = attr(attrs, "state");
      SheetInfo info;
      info.name = n ? n : "";
      info.visible = !state || std::string_view(state) == "visible";
      sheets.push_back(std::move(info));
      entries.push_back({id ? id : "", ""});
    } else if (name == "workbookPr") {
      date1904 = isTrue(attr(attrs, "date1904"));
    }
  }
  void end(std::string_view) override {}
};

struct Relationship {
  std::string target;
  std::string type;
};

class RelsPart final : public XmlPart {
 public:
  std::map<std::string, Relationship> byId;

 protected:
  void start(std::string_view name, const char** attrs) override {
    if (name != "Relationship") return;
    const char* id = attr(attrs, "Id");
    const char* target = attr(attrs, "Target");
    const char* type = attr(attrs, "Type");
    const char* mode = attr(attrs, "TargetMode");
    if (!id || !target || (mode && std::string_view(mode) == "External")) return;
    byId[id] = {target, type ? type : ""};
  }
  void end(std::string_view) override {}
};

// A relationship's target as a part name: relative to xl/, or absolute.
std::string partName(std::string_view target) {
  if (!target.empty() && target[0] == '/') return std::string(target.substr(1));
  std::string base = "xl";
  while (true) {
    if (target.substr(0, 2) == "./") {
      target.remove_prefix(2);
    } else if (target.substr(0, 3) == "../") {
      target.remove_prefix(3);
      base.clear();
    } else {
      break;
    }
  }
  return base.empty() ? std::string(target) : base + "/" + std::string(target);
}

class StylesPart final : public XmlPart {
 public:
  std::unordered_map<int, std::string> customFormats;
  std::vector<int> xfFormats;

 protected:
  void start(std::string_view name, const char** attrs) override {
    if (name == "numFmt") {
      const char* id = attr(attrs, "numFmtId");
      const char* code = attr(attrs, "formatCode");
      int n;
      if (id && code && parseNumber(std::string_view(id), n)) customFormats[n] = code;
    } else if (name == "cellXfs") {
      inCellXfs_ = true;
    } else if (name == "xf" && inCellXfs_) {
      const char* id = attr(attrs, "numFmtId");
      int n = 0;
      if (!id || !parseNumber(std::string_view(id), n)) n = 0;
      xfFormats.push_back(n);
    }
  }
  void end(std::string_view name) override {
    if (name == "cellXfs") inCellXfs_ = false;
  }

 private:
  bool inCellXfs_ = false;
};

// Every shared string in one buffer, so a million short strings cost their
// bytes and an offset each.
class SharedStringsPart final : public XmlPart {
 public:
  std::string pool;
  std::vector<uint64_t> ends;
  std::string name;

 protected:
  void start(std::string_view n, const char** attrs) override {
    if (n == "si") {
      inSi_ = true;
      rich_.reset();
    } else if (inSi_) {
      rich_.start(n, attrs);
    }
  }
  void end(std::string_view n) override {
    if (!inSi_) return;
    if (n != "si") {
      rich_.end(n);
      return;
    }
    inSi_ = false;
    pool += rich_.take();
    if (pool.size() > kMaxSharedStringBytes) {
      fail({Outcome::kInputUnusable, unreadable("the shared strings in " + name + " pass 1 GiB")});
      return;
    }
    ends.push_back(pool.size());
  }
  void text(std::string_view s) override {
    if (inSi_) rich_.chars(s);
  }

 private:
  bool inSi_ = false;
  RichText rich_;
};

struct Strings {
  std::string pool;
  std::vector<uint64_t> ends;
  std::optional<std::string_view> at(uint64_t i) const {
    if (i >= ends.size()) return std::nullopt;
    const uint64_t b = i ? ends[i - 1] : 0;
    return std::string_view(pool).substr(b, ends[i] - b);
  }
};

enum class CellType { kNumber, kShared, kFormulaString, kInline, kBoolean, kError, kDate };

CellType cellType(const char* t) {
  if (!t) return CellType::kNumber;
  const std::string_view v(t);
  if (v == "s") return CellType::kShared;
  if (v == "str") return CellType::kFormulaString;
  if (v == "inlineStr") return CellType::kInline;
  if (v == "b") return CellType::kBoolean;
  if (v == "e") return CellType::kError;
  if (v == "d") return CellType::kDate;
  return CellType::kNumber;
}

// "BC12" as column 55 (1-based); 0 when it starts with no letter.
uint64_t columnOf(std::string_view ref) {
  uint64_t col = 0;
  for (char c : ref) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + static_cast<uint64_t>(c - 'A' + 1);
    if (col > kMaxSheetColumns) return kMaxSheetColumns + 1;
  }
  return col;
}

// How a SheetPart sees its input: the whole part; a run of whole rows cut
// out of it (inside sheetData, rows gathered, a row without a number given
// number 0: it follows the one before, which may be in an earlier run);
// or the part with those runs cut out, which must hold no row.
enum class SheetView { kWhole, kRows, kFrame };

class SheetPart final : public XmlPart {
 public:
  SheetPart(std::string part, const Strings& strings, const std::vector<NumberFormat>& formats,
            DateSystem system, const RowSink* sink, SheetView view = SheetView::kWhole)
      : part_(std::move(part)), strings_(strings), formats_(formats), system_(system), sink_(sink), view_(view) {
    inSheetData_ = view == SheetView::kRows;
  }
  bool cancelled = false;
  // The rows a kRows part gathered, empty ones too (they count).
  std::vector<SheetRow> rows;
  // The cut parts would not read as the whole part does.
  bool unsure = false;
  // A kFrame part fed `prefix` stands where the rows go: inside sheetData,
  // between elements, with nothing but blanks after its last tag.
  bool betweenRows(std::string_view prefix) const {
    if (!inSheetData_ || inRow_ || inCell_ || unsure || lastTagEnd_ > prefix.size()) return false;
    return prefix.substr(lastTagEnd_).find_first_not_of(" \t\r\n") == std::string_view::npos;
  }

 protected:
  void start(std::string_view name, const char** attrs) override {
    if (view_ == SheetView::kFrame) lastTagEnd_ = eventEnd();
    if (inCell_) {
      if (name == "v") {
        inV_ = true;
      } else if (name == "is") {
        inIs_ = true;
      } else if (inIs_) {
        rich_.start(name, attrs);
      }
      return;
    }
    if (name == "row") {
      startRow(attr(attrs, "r"));
    } else if (name == "c" && inRow_) {
      startCell(attrs);
    } else if (name == "sheetData") {
      if (view_ == SheetView::kRows) unsure = true;
      inSheetData_ = true;
    }
  }

  void end(std::string_view name) override {
    if (view_ == SheetView::kFrame) lastTagEnd_ = eventEnd();
    if (inCell_) {
      if (name == "c") {
        endCell();
      } else if (name == "v") {
        inV_ = false;
      } else if (name == "is") {
        inIs_ = false;
      } else if (inIs_) {
        rich_.end(name);
      }
      return;
    }
    if (name == "row" && inRow_) endRow();
    if (name == "sheetData") {
      if (view_ == SheetView::kRows) unsure = true;
      inSheetData_ = false;
    }
  }

  void text(std::string_view s) override {
    if (inV_ && value_.size() < kRowTextCap) value_.append(s.substr(0, kRowTextCap - value_.size()));
    else if (inIs_) rich_.chars(s);
  }

 private:
  void refuse(const std::string& why) { fail({Outcome::kInputUnusable, unreadable(part_ + " " + why)}); }

  void startRow(const char* r) {
    if (!inSheetData_) return;
    uint64_t number = rowNumber_ + 1;
    if (r && !parseNumber(std::string_view(r), number)) return refuse("has a row numbered \"" + std::string(r) + "\"");
    if (number > kMaxSheetRows) return refuse("has more than 2,147,483,647 rows");
    if (number <= rowNumber_) return refuse("has its rows out of order");
    if (view_ == SheetView::kFrame) unsure = true;
    rowNumber_ = number;
    // A run's own count starts at 0, so an unnumbered row's number is its
    // reader's to give.
    row_.number = view_ == SheetView::kRows && !r ? 0 : number;
    row_.cells.clear();
    rowBytes_ = 0;
    column_ = 0;
    inRow_ = true;
  }

  void startCell(const char** attrs) {
    // Every cell passes here: its attributes are looked at once.
    const char *r = nullptr, *t = nullptr, *s = nullptr;
    for (const char** a = attrs; *a; a += 2) {
      const char* name = a[0];
      if (name[0] && !name[1]) {
        if (name[0] == 'r') r = a[1];
        else if (name[0] == 't') t = a[1];
        else if (name[0] == 's') s = a[1];
      }
    }
    uint64_t col = r ? columnOf(r) : 0;
    if (col == 0) col = column_ + 1;
    if (col > kMaxSheetColumns) return refuse("has a cell past column XFD");
    column_ = col;
    type_ = cellType(t);
    style_ = 0;
    if (s && !parseNumber(std::string_view(s), style_)) style_ = 0;
    value_.clear();
    rich_.reset();
    inCell_ = true;
  }

  void endCell() {
    inCell_ = inV_ = inIs_ = false;
    std::string cell;
    switch (type_) {
      case CellType::kShared: {
        uint64_t i;
        const std::string_view v = trimXmlSpace(value_);
        if (v.empty()) break;
        std::optional<std::string_view> s;
        if (!parseNumber(v, i) || !(s = strings_.at(i)))
          return refuse("refers to shared string " + std::string(v) + ", which the workbook does not hold");
        cell = *s;
        break;
      }
      case CellType::kFormulaString:
        cell = decodeCellEscapes(value_);
        break;
      case CellType::kInline:
        cell = rich_.take();
        break;
      case CellType::kBoolean:
        if (!value_.empty()) cell = value_ == "0" ? "FALSE" : "TRUE";
        break;
      case CellType::kError:
        break;
      case CellType::kDate:
        cell = isoDateTimeText(trimXmlSpace(value_)).value_or(value_);
        break;
      case CellType::kNumber: {
        const std::string_view v = trimXmlSpace(value_);
        double d;
        if (v.empty()) break;
        if (!parseNumber(v, d)) {
          cell = v;
          break;
        }
        if (style_ < formats_.size()) formats_[style_].appendText(d, system_, cell);
        else cell = generalNumberText(d);
        break;
      }
    }
    if (cell.empty() || rowBytes_ >= kRowTextCap) return;
    rowBytes_ += cell.size();
    if (row_.cells.size() < column_) row_.cells.resize(column_);
    row_.cells[column_ - 1] = std::move(cell);
  }

  void endRow() {
    inRow_ = false;
    if (view_ == SheetView::kRows) {
      // The next row is likely as wide: one allocation for its cells.
      const size_t width = row_.cells.size();
      rows.push_back(std::move(row_));
      row_ = {};
      row_.cells.reserve(width);
      return;
    }
    if (row_.cells.empty() || !sink_) return;
    if (!(*sink_)(row_)) {
      cancelled = true;
      stop();
    }
  }

  std::string part_;
  const Strings& strings_;
  const std::vector<NumberFormat>& formats_;
  DateSystem system_;
  const RowSink* sink_;
  SheetView view_;
  uint64_t lastTagEnd_ = 0;

  bool inSheetData_ = false, inRow_ = false, inCell_ = false, inV_ = false, inIs_ = false;
  uint64_t rowNumber_ = 0, column_ = 0;
  size_t rowBytes_ = 0;
  SheetRow row_;
  CellType type_ = CellType::kNumber;
  size_t style_ = 0;
  std::string value_;
  RichText rich_;
};

// A sheet part is read on every core: one stage inflates it and cuts it
// into runs of whole rows at a "<row" (in well-formed XML a raw "<" is
// markup, so a cut inside a comment, CDATA or a nested element leaves a run
// that is not well-formed), the runs are parsed side by side, and their
// rows are handed on in order. The part with the runs cut out is parsed as
// well, so its structure is checked as a whole part's. Whatever the runs
// cannot settle (an error, a cut in doubt) is read again in order, past the
// rows already handed on, so the outcome is the sequential read's.
constexpr size_t kRunBytes = size_t{256} << 10;
// Where no cut is found in this much, the part is read in order.
constexpr size_t kMaxRunBytes = size_t{16} << 20;
constexpr size_t kInflateChunk = 256 * 1024;

// The last "<row" tag in `bytes` past its start; 0 when there is none.
size_t lastRowStart(std::string_view bytes) {
  size_t at = bytes.size();
  while (at > 0) {
    at = bytes.rfind("<row", at - 1);
    if (at == std::string_view::npos || at == 0) return 0;
    if (at + 4 < bytes.size()) {
      const char c = bytes[at + 4];
      if (c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' || c == '\n') return at;
    }
  }
  return 0;
}

// The first "<row" tag in `bytes`, if any.
std::optional<size_t> firstRowStart(std::string_view bytes) {
  for (size_t at = bytes.find("<row"); at != std::string_view::npos; at = bytes.find("<row", at + 1)) {
    if (at + 4 >= bytes.size()) return std::nullopt;
    const char c = bytes[at + 4];
    if (c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' || c == '\n') return at;
  }
  return std::nullopt;
}

// A part the runs' parsers read as it is: UTF-8 by its declaration or
// none, with no byte-order mark but UTF-8's.
bool plainUtf8(std::string_view prefix) {
  if (prefix.substr(0, 3) == "\xEF\xBB\xBF") prefix.remove_prefix(3);
  if (prefix.empty() || prefix[0] != '<') return false;
  if (prefix.substr(0, 5) != "<?xml") return true;
  const size_t close = prefix.find("?>");
  if (close == std::string_view::npos) return false;
  const std::string_view decl = prefix.substr(0, close);
  const size_t enc = decl.find("encoding");
  if (enc == std::string_view::npos) return true;
  const size_t quote = decl.find_first_of("\"'", enc);
  if (quote == std::string_view::npos || quote + 6 > decl.size()) return false;
  std::string name(decl.substr(quote + 1, 5));
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name == "UTF-8" && quote + 6 < decl.size() && decl[quote + 6] == decl[quote];
}

struct RowRun {
  std::string bytes;
  std::vector<SheetRow> rows;
  bool ok = false;
};

enum class RunsEnd { kDone, kCancelled, kInOrder };

struct SheetContext {
  std::string label;
  const Strings& strings;
  const std::vector<NumberFormat>& formats;
  DateSystem system;
};

class RunReader {
 public:
  RunReader(const ZipArchive& archive, const std::string& name, const SheetContext& ctx, const RowSink& sink)
      : archive_(archive), name_(name), ctx_(ctx), sink_(sink) {}

  // The rows handed on before the end.
  uint64_t handed = 0;
  // Set when the whole part was held in memory before any cut.
  std::optional<std::string> whole;

  RunsEnd read() {
    if (!archive_.openStream(name_, kSheet, stream_).ok()) return RunsEnd::kInOrder;
    // The part up to its first row, parsed as the frame's start.
    bool atEnd = false;
    std::optional<size_t> first;
    while (!(first = firstRowStart(carry_))) {
      if (carry_.size() > kMaxRunBytes) return RunsEnd::kInOrder;
      if (!inflate(atEnd)) return RunsEnd::kInOrder;
      if (atEnd) {
        whole = std::move(carry_);
        return RunsEnd::kInOrder;
      }
    }
    const std::string_view prefix = std::string_view(carry_).substr(0, *first);
    frame_.emplace(ctx_.label, ctx_.strings, ctx_.formats, ctx_.system, nullptr, SheetView::kFrame);
    if (!plainUtf8(prefix) || !frame_->begin()) return RunsEnd::kInOrder;
    if (!frame_->feed(prefix) || !frame_->betweenRows(prefix)) {
      frame_->finish(name_, kSheet, false);
      return RunsEnd::kInOrder;
    }
    carry_.erase(0, *first);

    const int threads = tbb::this_task_arena::max_concurrency();
    const size_t tokens = static_cast<size_t>(std::clamp(2 * threads, 2, 16));
    tbb::parallel_pipeline(
        tokens,
        tbb::make_filter<void, RowRun*>(tbb::filter_mode::serial_in_order,
                                        [this](tbb::flow_control& fc) -> RowRun* {
                                          RowRun* run = halt_ ? nullptr : cut();
                                          if (!run) fc.stop();
                                          return run;
                                        }) &
            tbb::make_filter<RowRun*, RowRun*>(tbb::filter_mode::parallel,
                                               [this](RowRun* run) {
                                                 if (!halt_) parse(*run);
                                                 return run;
                                               }) &
            tbb::make_filter<RowRun*, void>(tbb::filter_mode::serial_in_order, [this](RowRun* run) {
              std::unique_ptr<RowRun> owned(run);
              if (!halt_) handOn(*run);
            }));
    const bool frameOk = frame_->finish(name_, kSheet, framed_).ok() && !frame_->unsure;
    if (cancelled_) return RunsEnd::kCancelled;
    if (halt_ || !framed_ || !frameOk) return RunsEnd::kInOrder;
    return RunsEnd::kDone;
  }

 private:
  // One more piece of the part onto the carry; false when the read failed.
  bool inflate(bool& atEnd) {
    const size_t had = carry_.size();
    carry_.resize(had + kInflateChunk);
    size_t got = 0;
    const bool ok = stream_->next(carry_.data() + had, kInflateChunk, got).ok();
    carry_.resize(had + got);
    atEnd = got == 0;
    return ok;
  }

  // The next run of whole rows; null at the part's end or on a failure
  // (then halt_ is set).
  RowRun* cut() {
    if (ended_) return nullptr;
    bool atEnd = false;
    size_t at = 0;
    while (!atEnd && (carry_.size() < kRunBytes || (at = lastRowStart(carry_)) == 0)) {
      if (carry_.size() > kMaxRunBytes || !inflate(atEnd)) {
        halt_ = true;
        return nullptr;
      }
    }
    auto run = std::make_unique<RowRun>();
    if (atEnd) {
      // The last run ends where sheetData does; the rest is the frame's.
      ended_ = true;
      const size_t close = carry_.find("</sheetData");
      if (close == std::string::npos) {
        halt_ = true;
        return nullptr;
      }
      framed_ = frame_->feed(std::string_view(carry_).substr(close));
      carry_.resize(close);
      run->bytes = std::move(carry_);
      return run.release();
    }
    run->bytes.assign(carry_, 0, at);
    carry_.erase(0, at);
    return run.release();
  }

  void parse(RowRun& run) {
    SheetPart part(ctx_.label, ctx_.strings, ctx_.formats, ctx_.system, nullptr, SheetView::kRows);
    if (!part.begin()) {
      part.finish(name_, kSheet, false);
      return;
    }
    part.feed("<r>") && part.feed(run.bytes) && part.feed("</r>");
    run.ok = part.finish(name_, kSheet, true).ok() && !part.unsure;
    run.rows = std::move(part.rows);
    run.bytes = {};
  }

  void handOn(RowRun& run) {
    if (!run.ok) {
      halt_ = true;
      return;
    }
    for (SheetRow& row : run.rows) {
      const uint64_t number = row.number ? row.number : last_ + 1;
      if (number <= last_ || number > kMaxSheetRows) {
        halt_ = true;
        return;
      }
      last_ = number;
      row.number = number;
      if (row.cells.empty()) continue;
      if (!sink_(row)) {
        cancelled_ = halt_ = true;
        return;
      }
      ++handed;
    }
  }

  const ZipArchive& archive_;
  const std::string& name_;
  const SheetContext& ctx_;
  const RowSink& sink_;
  std::unique_ptr<ZipArchive::Stream> stream_;
  std::string carry_;
  std::optional<SheetPart> frame_;
  std::atomic<bool> halt_{false};
  bool ended_ = false, framed_ = false, cancelled_ = false;
  uint64_t last_ = 0;
};

class XlsxWorkbook final : public Workbook {
 public:
  std::unique_ptr<ZipArchive> archive;
  std::vector<SheetInfo> infos;
  std::vector<SheetEntry> entries;
  Strings strings;
  std::vector<NumberFormat> formats;
  DateSystem system = DateSystem::k1900;

  InputFormat format() const override { return InputFormat::kXlsx; }
  const std::vector<SheetInfo>& sheets() const override { return infos; }
  Result readSheet(size_t index, const RowSink& sink) override {
    if (index >= entries.size()) return {Outcome::kInputUnusable, unreadable("it has no such sheet")};
    const SheetEntry& e = entries[index];
    if (e.part.empty())
      return {Outcome::kInputUnusable, unreadable("the sheet '" + infos[index].name + "' names no part")};
    const SheetContext ctx{std::string(kSheet) + " " + e.part, strings, formats, system};
    RunReader runs(*archive, e.part, ctx, sink);
    switch (runs.read()) {
      case RunsEnd::kDone:
        return {};
      case RunsEnd::kCancelled:
        return {Outcome::kCancelled, ""};
      case RunsEnd::kInOrder:
        break;
    }
    // Read in order, past the rows already handed on.
    uint64_t skip = runs.handed;
    const RowSink rest = [&](const SheetRow& row) {
      if (skip > 0) {
        --skip;
        return true;
      }
      return sink(row);
    };
    SheetPart part(ctx.label, strings, formats, system, &rest);
    Result r = runs.whole ? part.parseBytes(*runs.whole, e.part, kSheet) : part.parse(*archive, e.part, kSheet);
    if (!r.ok()) return r;
    if (part.cancelled) return {Outcome::kCancelled, ""};
    return {};
  }
};

// The part a workbook relationship of `type` (its last path segment) names,
// or `fallback` when none does.
std::string relatedPart(const RelsPart& rels, std::string_view type, const char* fallback) {
  for (const auto& [id, rel] : rels.byId) {
    const std::string_view t(rel.type);
    if (t.size() > type.size() && t.substr(t.size() - type.size()) == type && t[t.size() - type.size() - 1] == '/')
      return partName(rel.target);
  }
  return fallback;
}

}  // namespace

Result openXlsxWorkbook(std::unique_ptr<ZipArchive> archive, std::unique_ptr<Workbook>& out) {
  auto book = std::make_unique<XlsxWorkbook>();
  WorkbookPart wb;
  Result r = wb.parse(*archive, kXlsxWorkbookPart, kPart);
  if (!r.ok()) return r;
  RelsPart rels;
  const char* relsName = "xl/_rels/workbook.xml.rels";
  if (archive->find(relsName)) {
    r = rels.parse(*archive, relsName, kPart);
    if (!r.ok()) return r;
  }
  book->infos = std::move(wb.sheets);
  book->entries = std::move(wb.entries);
  for (SheetEntry& e : book->entries) {
    const auto it = rels.byId.find(e.relId);
    if (it != rels.byId.end()) e.part = partName(it->second.target);
  }
  book->system = wb.date1904 ? DateSystem::k1904 : DateSystem::k1900;

  const std::string stylesName = relatedPart(rels, "styles", "xl/styles.xml");
  if (archive->find(stylesName)) {
    StylesPart styles;
    r = styles.parse(*archive, stylesName, kPart);
    if (!r.ok()) return r;
    book->formats.reserve(styles.xfFormats.size());
    for (int id : styles.xfFormats) {
      const auto it = styles.customFormats.find(id);
      book->formats.push_back(NumberFormat::compile(id, it == styles.customFormats.end() ? "" : it->second));
    }
  }
  const std::string stringsName = relatedPart(rels, "sharedStrings", "xl/sharedStrings.xml");
  if (archive->find(stringsName)) {
    SharedStringsPart ss;
    ss.name = stringsName;
    r = ss.parse(*archive, stringsName, kPart);
    if (!r.ok()) return r;
    book->strings.pool = std::move(ss.pool);
    book->strings.ends = std::move(ss.ends);
  }
  book->archive = std::move(archive);
  out = std::move(book);
  return {};
}

}  // namespace ac
