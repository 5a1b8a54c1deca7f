#include "engine/lines/readers/ods_workbook.h"

#include <charconv>
#include <set>
#include <utility>

#include "engine/lines/readers/cell_text.h"
#include "engine/lines/readers/iso_date_text.h"
#include "engine/lines/readers/sheet_limits.h"
#include "engine/lines/readers/xml_part.h"

namespace ac {

namespace {

constexpr const char* kContent = "content.xml";

bool is(const char* v, std::string_view want) { return v && std::string_view(v) == want; }

// A repeat count; a missing or unreadable one is 1.
uint64_t repeatCount(const char* v) {
  uint64_t n = 1;
  if (!v) return 1;
  const auto [p, ec] = std::from_chars(v, v + std::char_traits<char>::length(v), n);
  return ec == std::errc() && n >= 1 ? n : 1;
}

// The tables' names, and the table styles that hide a table.
class TablesPart final : public XmlPart {
 public:
  std::vector<SheetInfo> sheets;

 protected:
  void start(std::string_view name, const char** attrs) override {
    if (name == "style" && is(attr(attrs, "family"), "table")) {
      const char* n = attr(attrs, "name");
      style_ = n ? n : "";
    } else if (name == "table-properties" && !style_.empty() && is(attr(attrs, "display"), "false")) {
      hidden_.insert(style_);
    } else if (name == "table") {
      if (depth_++ == 0) {
        const char* n = attr(attrs, "name");
        const char* s = attr(attrs, "style-name");
        SheetInfo info;
        info.name = n ? n : "";
        info.visible = !(s && hidden_.count(s));
        sheets.push_back(std::move(info));
      }
    }
  }
  void end(std::string_view name) override {
    if (name == "style") style_.clear();
    if (name == "table" && depth_ > 0) --depth_;
  }

 private:
  std::string style_;
  std::set<std::string> hidden_;
  int depth_ = 0;
};

class TablePart final : public XmlPart {
 public:
  TablePart(size_t index, const RowSink& sink) : index_(index), sink_(sink) {}
  bool cancelled = false;

 protected:
  void start(std::string_view name, const char** attrs) override {
    if (name == "table") {
      if (depth_++ == 0) inTable_ = tables_++ == index_;
      return;
    }
    if (!inTable_ || depth_ != 1) return;
    if (annotation_) {
      if (name == "annotation") ++annotation_;
      return;
    }
    if (name == "table-row") {
      startRow(attrs);
    } else if ((name == "table-cell" || name == "covered-table-cell") && inRow_ && !inCell_) {
      startCell(name == "covered-table-cell", attrs);
    } else if (inCell_) {
      if (name == "annotation") {
        ++annotation_;
      } else if (name == "p" || name == "h") {
        if (paragraphs_++) add("\n");
        ++inP_;
      } else if (inP_ && name == "s") {
        const uint64_t n = repeatCount(attr(attrs, "c"));
        add(std::string(static_cast<size_t>(std::min<uint64_t>(n, kRowTextCap)), ' '));
      } else if (inP_ && name == "tab") {
        add("\t");
      } else if (inP_ && name == "line-break") {
        add("\n");
      }
    }
  }

  void end(std::string_view name) override {
    if (name == "table") {
      if (depth_ > 0 && --depth_ == 0 && inTable_) {
        inTable_ = false;
        stop();
      }
      return;
    }
    if (!inTable_ || depth_ != 1) return;
    if (annotation_) {
      if (name == "annotation") --annotation_;
      return;
    }
    if ((name == "table-cell" || name == "covered-table-cell") && inCell_) {
      endCell();
    } else if (name == "table-row" && inRow_) {
      endRow();
    } else if ((name == "p" || name == "h") && inP_) {
      --inP_;
    }
  }

  void text(std::string_view s) override {
    if (inTable_ && inCell_ && inP_ && !annotation_) add(s);
  }

 private:
  void refuse(const std::string& why) {
    fail({Outcome::kInputUnusable, unreadable(std::string("the sheet ") + kContent + " " + why)});
  }

  void add(std::string_view s) {
    if (text_.size() < kRowTextCap) text_.append(s.substr(0, kRowTextCap - text_.size()));
  }

  void startRow(const char** attrs) {
    rowRepeat_ = repeatCount(attr(attrs, "number-rows-repeated"));
    row_.cells.clear();
    column_ = 0;
    emptyColumns_ = 0;
    rowBytes_ = 0;
    inRow_ = true;
  }

  void startCell(bool covered, const char** attrs) {
    inCell_ = true;
    covered_ = covered;
    cellRepeat_ = repeatCount(attr(attrs, "number-columns-repeated"));
    const char* type = attr(attrs, "value-type");
    type_ = type ? type : "";
    auto keep = [&](const char* name) {
      const char* v = attr(attrs, name);
      return std::string(v ? v : "");
    };
    value_ = keep("value");
    dateValue_ = keep("date-value");
    timeValue_ = keep("time-value");
    booleanValue_ = keep("boolean-value");
    text_.clear();
    paragraphs_ = 0;
    inP_ = 0;
  }

  std::string cellText() {
    if (covered_) return {};
    if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
      double d;
      const auto [p, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), d);
      if (ec == std::errc() && p == value_.data() + value_.size() && !value_.empty()) return generalNumberText(d);
    } else if (type_ == "date") {
      if (auto t = isoDateTimeText(dateValue_)) return *t;
    } else if (type_ == "time") {
      if (auto t = isoDurationTimeText(timeValue_)) return *t;
    } else if (type_ == "boolean") {
      return booleanValue_ == "true" ? "TRUE" : "FALSE";
    }
    return std::move(text_);
  }

  void endCell() {
    inCell_ = false;
    std::string cell = cellText();
    if (cell.empty()) {
      emptyColumns_ += cellRepeat_;
      return;
    }
    // Empty cells count only once a cell with data follows them.
    if (column_ + emptyColumns_ + cellRepeat_ > kMaxSheetColumns) return refuse("has a cell past column 16,384");
    column_ += emptyColumns_;
    emptyColumns_ = 0;
    for (uint64_t i = 0; i < cellRepeat_ && rowBytes_ < kRowTextCap; ++i) {
      rowBytes_ += cell.size();
      row_.cells.resize(column_ + 1);
      row_.cells[column_] = cell;
      ++column_;
    }
  }

  void endRow() {
    inRow_ = false;
    if (row_.cells.empty()) {
      // Empty rows, however many repeats, only move the row number on.
      rowNumber_ += rowRepeat_;
      return;
    }
    for (uint64_t i = 0; i < rowRepeat_; ++i) {
      if (++rowNumber_ > kMaxSheetRows) return refuse("has more than 2,147,483,647 rows");
      row_.number = rowNumber_;
      if (!sink_(row_)) {
        cancelled = true;
        stop();
        return;
      }
    }
  }

  size_t index_;
  const RowSink& sink_;
  size_t tables_ = 0;
  int depth_ = 0;
  bool inTable_ = false, inRow_ = false, inCell_ = false, covered_ = false;
  int inP_ = 0, annotation_ = 0, paragraphs_ = 0;
  uint64_t rowRepeat_ = 1, cellRepeat_ = 1, rowNumber_ = 0, column_ = 0, emptyColumns_ = 0;
  size_t rowBytes_ = 0;
  SheetRow row_;
  std::string type_, value_, dateValue_, timeValue_, booleanValue_, text_;
};

class OdsWorkbook final : public Workbook {
 public:
  std::unique_ptr<ZipArchive> archive;
  std::vector<SheetInfo> infos;

  InputFormat format() const override { return InputFormat::kOds; }
  const std::vector<SheetInfo>& sheets() const override { return infos; }
  Result readSheet(size_t index, const RowSink& sink) override {
    if (index >= infos.size()) return {Outcome::kInputUnusable, unreadable("it has no such sheet")};
    TablePart part(index, sink);
    Result r = part.parse(*archive, kContent, "the sheet");
    if (!r.ok()) return r;
    if (part.cancelled) return {Outcome::kCancelled, ""};
    return {};
  }
};

}  // namespace

bool isOdsArchive(const ZipArchive& archive) {
  const std::optional<std::string> type = archive.readSmall("mimetype", 128);
  if (!type) return false;
  std::string_view t(*type);
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.remove_suffix(1);
  return t == kOdsMimeType;
}

Result openOdsWorkbook(std::unique_ptr<ZipArchive> archive, std::unique_ptr<Workbook>& out) {
  TablesPart tables;
  Result r = tables.parse(*archive, kContent, "the part");
  if (!r.ok()) return r;
  auto book = std::make_unique<OdsWorkbook>();
  book->infos = std::move(tables.sheets);
  book->archive = std::move(archive);
  out = std::move(book);
  return {};
}

}  // namespace ac
