/*
 * Opens an OpenDocument spreadsheet and streams the rows of one table at a time. Opening parses
 * styles.xml, when there is one, and then content.xml, both feeding one OdsStyles; once both are
 * in, the styles are resolved into a map from cell style to number format. The workbook keeps that
 * map, the sheet list and the archive. Each sheet read parses content.xml again with a fresh
 * TablePart, which finds its table by position, expands repeated cells and rows, and hands each
 * row that has data to the sink.
 */
#include "engine/lines/readers/ods_workbook.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/lines/readers/cell_text.h"
#include "engine/lines/readers/iso_date_text.h"
#include "engine/lines/readers/sheet_limits.h"
#include "engine/lines/readers/xml_part.h"

namespace ac {

namespace {

constexpr const char* kContent = "content.xml";

// An attribute that is absent comes as null, which a string_view must not be built from, so null
// is tested first.
bool is(const char* v, std::string_view want) { return v && std::string_view(v) == want; }

// A count attribute's value; `dflt` when it is missing or unreadable.
uint64_t countOf(const char* v, uint64_t dflt) {
  uint64_t n = 0;
  if (!v) return dflt;
  // Leading digits are enough: "12x" reads as 12. A sign, or a number too large for 64 bits, gives
  // the default.
  const auto [p, ec] = std::from_chars(v, v + std::char_traits<char>::length(v), n);
  return ec == std::errc() ? n : dflt;
}

// A repeat count; a missing, unreadable or zero one is 1.
uint64_t repeatCount(const char* v) { return std::max<uint64_t>(countOf(v, 1), 1); }

// The number styles and cell styles of content.xml's automatic styles and
// styles.xml's common ones: each cell style's number style as a format code,
// so a float shows as its style shows it (ZIP codes keep their zeros).
class OdsStyles {
 public:
  // The order of the branches matters. An embedded text lies inside an open number style, so it is
  // looked for first; while a style is open, its other elements go to numberStyleElement; new
  // styles are looked for only when none is open.
  void start(std::string_view name, const char** attrs) {
    if (inNumber_ && name == "embedded-text") {
      const uint64_t pos = countOf(XmlPart::attr(attrs, "position"), 0);
      // The cap bounds the digits numberCode writes, whatever position the file asks for.
      embedded_.push_back({static_cast<int>(std::min<uint64_t>(pos, 64)), ""});
      inEmbedded_ = true;
    } else if (!style_.empty()) {
      numberStyleElement(name, attrs);
    } else if (name == "number-style") {
      const char* n = XmlPart::attr(attrs, "name");
      style_ = n ? n : "";
      // Codes are built by appending, so a name met again, as in content.xml after styles.xml, has
      // to start from an empty one.
      numbers_[style_] = {};
    } else if (name == "percentage-style" || name == "currency-style" || name == "date-style" ||
               name == "time-style" || name == "boolean-style" || name == "text-style") {
      // Shown by their value's own rule, not by a format code.
      if (const char* n = XmlPart::attr(attrs, "name")) numbers_[n].convertible = false;
    } else if (name == "style" && is(XmlPart::attr(attrs, "family"), "table-cell")) {
      const char* n = XmlPart::attr(attrs, "name");
      const char* data = XmlPart::attr(attrs, "data-style-name");
      const char* parent = XmlPart::attr(attrs, "parent-style-name");
      // A later cell style of the same name replaces the earlier one.
      if (n) cells_[n] = {data ? data : "", parent ? parent : ""};
    }
  }

  void end(std::string_view name) {
    if (inEmbedded_ && name == "embedded-text") {
      inEmbedded_ = false;
    } else if (inNumber_ && name == "number") {
      inNumber_ = false;
      // The code is written at the end of the number, not its start, because the embedded texts
      // arrive in between.
      numbers_[style_].code += numberCode();
    } else if (inText_ && name == "text") {
      inText_ = false;
      numbers_[style_].code += quoted(literal_);
    } else if (name == "number-style") {
      // An empty style_ means that no number style is open, which lets start() take up new styles
      // again.
      style_.clear();
    }
  }

  void text(std::string_view s) {
    // back() is valid here: inEmbedded_ is set right after an entry is pushed, and it is reset
    // wherever the list is cleared.
    if (inEmbedded_) embedded_.back().text += s;
    else if (inText_) literal_ += s;
  }

  // Each cell style's format, for the cell styles whose number style has one.
  std::map<std::string, NumberFormat> formats() const {
    std::map<std::string, NumberFormat> out;
    for (const auto& [name, cell] : cells_) {
      const std::string* data = &cell.data;
      // A style without a number style of its own takes its parent's.
      std::string parent = cell.parent;
      // Climbs until a style names a number style. The bound of eight steps also ends a chain of
      // parents that leads back to itself.
      for (int depth = 0; data->empty() && !parent.empty() && depth < 8; ++depth) {
        const auto it = cells_.find(parent);
        if (it == cells_.end()) break;
        data = &it->second.data;
        parent = it->second.parent;
      }
      // Cell styles without a usable code are left out of the map, and cellText then writes their
      // floats in the general form.
      if (const std::optional<std::string> code = formatCode(*data, 0))
        out.emplace(name, NumberFormat::compile(kCustomFormatId, *code));
    }
    return out;
  }

 private:
  // The id a format code is compiled under: the first custom one.
  static constexpr int kCustomFormatId = 164;

  // What is known of one number style. Once convertible is false, formatCode refuses the style,
  // and any style that has it as a section.
  struct NumberStyle {
    std::string code;
    bool convertible = true;
    std::vector<std::pair<std::string, std::string>> maps;  // condition, style
  };
  struct CellStyle {
    std::string data, parent;
  };
  struct Embedded {
    int position;
    std::string text;
  };

  void numberStyleElement(std::string_view name, const char** attrs) {
    NumberStyle& st = numbers_[style_];
    if (name == "number") {
      // A number nested in an embedded text starts afresh: the text it was in is gone.
      inNumber_ = true;
      inEmbedded_ = false;
      embedded_.clear();
      auto count = [&](const char* a, uint64_t dflt) {
        // Capped before the value is narrowed to int, which also limits the length of the code
        // built from it.
        return std::min<uint64_t>(countOf(XmlPart::attr(attrs, a), dflt), 64);
      };
      minInteger_ = static_cast<int>(count("min-integer-digits", 0));
      decimals_ = static_cast<int>(count("decimal-places", 0));
      // Without a minimum of their own, all the decimal places are required, so they become zeros
      // in the code.
      minDecimals_ = static_cast<int>(count("min-decimal-places", static_cast<uint64_t>(decimals_)));
      grouping_ = is(XmlPart::attr(attrs, "grouping"), "true");
    } else if (name == "text") {
      inText_ = true;
      literal_.clear();
    } else if (name == "map") {
      const char* cond = XmlPart::attr(attrs, "condition");
      const char* apply = XmlPart::attr(attrs, "apply-style-name");
      // Kept by name and resolved in formatCode, since the style it applies may be defined later
      // or in the other part.
      if (cond && apply) st.maps.emplace_back(cond, apply);
    } else if (name == "scientific-number" || name == "fraction") {
      st.convertible = false;
    }
  }

  static std::string quoted(std::string_view text) {
    if (text.empty()) return {};
    std::string q = "\"";
    // A quote cannot stand inside a quoted literal, so the literal is closed, an escaped quote
    // written and a new literal opened: a"b becomes "a"\""b".
    for (char c : text) q += c == '"' ? std::string("\"\\\"\"") : std::string(1, c);
    return q + "\"";
  }

  // The <number:number> just ended as digits: 0 for a digit always shown,
  // # for one shown when the value has it, embedded text after the digit of
  // its position. A digit is left of the leftmost text, where the value's
  // further digits go, as spreadsheet programs show them.
  std::string numberCode() const {
    // With no required digits and texts ")␠" at 7 and "-" at 4 (␠ being a space), digits is max(1,
    // 8, 5) = 8 and the loop gives #")␠"###"-"####.
    int digits = std::max(minInteger_, 1);
    for (const Embedded& e : embedded_) digits = std::max(digits, e.position + 1);
    std::string code;
    for (int k = digits - 1; k >= 0; --k) {
      code += k < minInteger_ ? '0' : '#';
      for (const Embedded& e : embedded_)
        if (e.position == k) code += quoted(e.text);
    }
    // The group pattern goes in front of the digits, so a single required digit becomes #,##0.
    // With three decimals of which one is required, the lines below add .0##.
    if (grouping_) code = "#,##" + code;
    if (decimals_ > 0)
      code += "." + std::string(static_cast<size_t>(std::min(minDecimals_, decimals_)), '0') +
              std::string(static_cast<size_t>(decimals_ - std::min(minDecimals_, decimals_)), '#');
    return code;
  }

  // Number style `name` as a format code: its conditions' styles as sections
  // before its own. None for a style shown another way.
  std::optional<std::string> formatCode(const std::string& name, int depth) const {
    const auto it = numbers_.find(name);
    // The depth limit also ends styles whose conditions apply one another in a circle.
    if (it == numbers_.end() || !it->second.convertible || depth > 2) return std::nullopt;
    std::string code;
    for (const auto& [cond, apply] : it->second.maps) {
      constexpr std::string_view kValue = "value()";
      const std::optional<std::string> section = formatCode(apply, depth + 1);
      // One section that cannot be written rejects the whole style; leaving it out would show the
      // values it covers by the wrong section.
      if (cond.rfind(kValue, 0) != 0 || !section) return std::nullopt;
      // The condition loses its "value()" and goes in brackets before its section:
      // "value()<=9999999" starts a section with [<=9999999].
      code += "[" + cond.substr(kValue.size()) + "]" + *section + ";";
    }
    return code + it->second.code;
  }

  std::map<std::string, NumberStyle> numbers_;
  std::map<std::string, CellStyle> cells_;
  // The name of the open number style, empty outside one, and the fixed text being gathered within
  // it.
  std::string style_, literal_;
  std::vector<Embedded> embedded_;
  bool inNumber_ = false, inText_ = false, inEmbedded_ = false, grouping_ = false;
  int minInteger_ = 0, decimals_ = 0, minDecimals_ = 0;
};

// styles.xml: its common styles only.
class StylesPart final : public XmlPart {
 public:
  explicit StylesPart(OdsStyles& styles) : styles_(styles) {}

 protected:
  void start(std::string_view name, const char** attrs) override { styles_.start(name, attrs); }
  void end(std::string_view name) override { styles_.end(name); }
  void text(std::string_view s) override { styles_.text(s); }

 private:
  // Belongs to the TablesPart that parses content.xml afterwards, and has to outlive this parse.
  OdsStyles& styles_;
};

// The tables' names, the table styles that hide a table, and the styles
// cells are shown by.
class TablesPart final : public XmlPart {
 public:
  std::vector<SheetInfo> sheets;
  OdsStyles styles;

 protected:
  void start(std::string_view name, const char** attrs) override {
    // Styles are gathered outside tables only, so elements of the same name in a cell, such as a
    // paragraph's text, do not reach them.
    if (depth_ == 0) styles.start(name, attrs);
    if (name == "style" && is(attr(attrs, "family"), "table")) {
      const char* n = attr(attrs, "name");
      style_ = n ? n : "";
    } else if (name == "table-properties" && !style_.empty() && is(attr(attrs, "display"), "false")) {
      hidden_.insert(style_);
    } else if (name == "table") {
      // Just an outermost table is a sheet; one nested in a cell adds to the depth and nothing
      // else.
      if (depth_++ == 0) {
        const char* n = attr(attrs, "name");
        const char* s = attr(attrs, "style-name");
        SheetInfo info;
        info.name = n ? n : "";
        // The style must have been read by now, which holds because content.xml puts its automatic
        // styles before its body.
        info.visible = !(s && hidden_.count(s));
        sheets.push_back(std::move(info));
      }
    }
  }
  void end(std::string_view name) override {
    if (depth_ == 0) styles.end(name);
    if (name == "style") style_.clear();
    if (name == "table" && depth_ > 0) --depth_;
  }
  void text(std::string_view s) override {
    if (depth_ == 0) styles.text(s);
  }

 private:
  std::string style_;
  std::set<std::string> hidden_;
  int depth_ = 0;
};

// Reads the table at one index. Empty cells and empty rows are only counted until data follows
// them, so the huge empty repeats that close many sheets cost no memory and send no rows.
class TablePart final : public XmlPart {
 public:
  TablePart(size_t index, const std::map<std::string, NumberFormat>& formats, const RowSink& sink)
      : index_(index), formats_(formats), sink_(sink) {}
  bool cancelled = false;

 protected:
  void start(std::string_view name, const char** attrs) override {
    if (name == "table") {
      // Counts outermost tables in document order, just as TablesPart lists them, so the index
      // means the same table in both parses.
      if (depth_++ == 0) inTable_ = tables_++ == index_;
      return;
    }
    // At depth 2 and more the element belongs to a table inside a cell, whose rows must not mix
    // with this one's.
    if (!inTable_ || depth_ != 1) return;
    // A note holds paragraphs of its own. Inside it just the nesting is counted, so that the
    // matching end is found and none of its text joins the cell.
    if (annotation_) {
      if (name == "annotation") ++annotation_;
      return;
    }
    if (name == "table-row") {
      startRow(attrs);
    } else if (name == "table-column" && !inRow_) {
      startColumn(attrs);
    } else if ((name == "table-cell" || name == "covered-table-cell") && inRow_ && !inCell_) {
      startCell(name == "covered-table-cell", attrs);
    } else if (inCell_) {
      if (name == "annotation") {
        ++annotation_;
      } else if (name == "p" || name == "h") {
        // The break goes before every paragraph but the first, so the cell does not end in one.
        if (paragraphs_++) add("\n");
        ++inP_;
      } else if (inP_ && name == "s") {
        const uint64_t n = repeatCount(attr(attrs, "c"));
        // The count comes from the file, so it is cut to the cap before a string of that length is
        // made.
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
        // Nothing after the wanted table is needed, so the parse ends here.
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
    // Text past the cap is dropped without an error, and the cell keeps what came before.
    if (text_.size() < kRowTextCap) text_.append(s.substr(0, kRowTextCap - text_.size()));
  }

  // Columns name the style of their cells that name none.
  void startColumn(const char** attrs) {
    // Each run is stored by the column after its last. A run of two columns and then a single one
    // give the ends 2 and 3, so the second style applies to column 2, counted from 0.
    const uint64_t from = columnStyles_.empty() ? 0 : columnStyles_.back().first;
    if (from > kMaxSheetColumns) return;
    const char* style = attr(attrs, "default-cell-style-name");
    columnStyles_.emplace_back(from + repeatCount(attr(attrs, "number-columns-repeated")), style ? style : "");
  }

  const std::string* columnStyle(uint64_t column) const {
    // The ends rise from run to run, so the first one past the column belongs to the run that
    // holds it.
    for (const auto& [end, style] : columnStyles_)
      if (column < end) return &style;
    return nullptr;
  }

  void startRow(const char** attrs) {
    const char* style = attr(attrs, "default-cell-style-name");
    rowStyle_ = style ? style : "";
    rowRepeat_ = repeatCount(attr(attrs, "number-rows-repeated"));
    // The same row object serves the whole table, so what the last row left in it is cleared here.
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
    style_ = keep("style-name");
    // The cell's own style comes first, then the row's, then the column's. The column is column_ +
    // emptyColumns_, as the empty cells just passed are not yet in column_.
    if (style_.empty()) style_ = rowStyle_;
    if (style_.empty())
      if (const std::string* c = columnStyle(column_ + emptyColumns_)) style_ = *c;
    text_.clear();
    paragraphs_ = 0;
    inP_ = 0;
  }

  // The cell's text by its type. A typed value that is missing or unreadable falls through to the
  // text the cell shows. That text is moved out, so this runs once per cell.
  std::string cellText() {
    if (covered_) return {};
    if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
      double d;
      const auto [p, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), d);
      // The whole attribute has to be a number; a value such as "12x" is not cut down to 12.
      if (ec == std::errc() && p == value_.data() + value_.size() && !value_.empty()) {
        const auto f = formats_.find(style_);
        // Number formats apply to plain floats alone: a percentage of 0.25 stays 0.25, and so does
        // a float whose style turns out to be a date format.
        if (type_ != "float" || f == formats_.end() || f->second.isDate()) return generalNumberText(d);
        std::string shown;
        f->second.appendText(d, DateSystem::k1900, shown);
        return shown;
      }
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
      // Held back rather than written, so a run of 16,000 empty cells at the end of a row leaves
      // no trace.
      emptyColumns_ += cellRepeat_;
      return;
    }
    // Empty cells count only once a cell with data follows them.
    if (column_ + emptyColumns_ + cellRepeat_ > kMaxSheetColumns) return refuse("has a cell past column 16,384");
    // Two empty cells and then an "x" repeated twice: column_ moves from 0 to 2, and the values
    // land in columns 2 and 3.
    column_ += emptyColumns_;
    emptyColumns_ = 0;
    // The size is tested before each copy, so the last one may pass the cap. Copies after that are
    // dropped, which bounds a long text repeated over many columns.
    for (uint64_t i = 0; i < cellRepeat_ && rowBytes_ < kRowTextCap; ++i) {
      rowBytes_ += cell.size();
      // Growing to the new column fills the skipped ones with empty strings.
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
    // The row is built once and handed over for each repeat with only its number changed.
    for (uint64_t i = 0; i < rowRepeat_; ++i) {
      if (++rowNumber_ > kMaxSheetRows) return refuse("has more than 2,147,483,647 rows");
      row_.number = rowNumber_;
      // The sink ends the read by returning false; readSheet tells this from a normal end by the
      // cancelled flag.
      if (!sink_(row_)) {
        cancelled = true;
        stop();
        return;
      }
    }
  }

  size_t index_;
  // The formats belong to the workbook and the sink to the caller of readSheet; both must last as
  // long as the parse.
  const std::map<std::string, NumberFormat>& formats_;
  const RowSink& sink_;
  std::vector<std::pair<uint64_t, std::string>> columnStyles_;  // each run's end, its cells' style
  std::string rowStyle_, style_;
  size_t tables_ = 0;
  int depth_ = 0;
  bool inTable_ = false, inRow_ = false, inCell_ = false, covered_ = false;
  int inP_ = 0, annotation_ = 0, paragraphs_ = 0;
  // rowNumber_ is the last row passed, counted from 1. column_ is the next column to write,
  // counted from 0, with emptyColumns_ waiting in front of it.
  uint64_t rowRepeat_ = 1, cellRepeat_ = 1, rowNumber_ = 0, column_ = 0, emptyColumns_ = 0;
  size_t rowBytes_ = 0;
  SheetRow row_;
  std::string type_, value_, dateValue_, timeValue_, booleanValue_, text_;
};

// Owns the archive because every sheet read goes back to content.xml in it.
class OdsWorkbook final : public Workbook {
 public:
  std::unique_ptr<ZipArchive> archive;
  std::vector<SheetInfo> infos;
  std::map<std::string, NumberFormat> formats;

  InputFormat format() const override { return InputFormat::kOds; }
  const std::vector<SheetInfo>& sheets() const override { return infos; }
  Result readSheet(size_t index, const RowSink& sink) override {
    // Without this test an index past the end would match no table and pass for an empty sheet.
    if (index >= infos.size()) return {Outcome::kInputUnusable, unreadable("it has no such sheet")};
    TablePart part(index, formats, sink);
    Result r = part.parse(*archive, kContent, "the sheet");
    if (!r.ok()) return r;
    if (part.cancelled) return {Outcome::kCancelled, ""};
    return {};
  }
};

}  // namespace

bool isOdsArchive(const ZipArchive& archive) {
  // The length limit fits a type name, and an archive without a readable entry is simply not a
  // spreadsheet. Trailing blanks and line ends are cut off below, but otherwise the match is
  // exact, so a longer type that begins the same way does not count.
  const std::optional<std::string> type = archive.readSmall("mimetype", 128);
  if (!type) return false;
  std::string_view t(*type);
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.remove_suffix(1);
  return t == kOdsMimeType;
}

Result openOdsWorkbook(std::unique_ptr<ZipArchive> archive, std::unique_ptr<Workbook>& out) {
  TablesPart tables;
  const char* kStyles = "styles.xml";
  // styles.xml is optional, but when present it goes first, so that content.xml's styles replace
  // those of the same name.
  if (archive->find(kStyles)) {
    StylesPart common(tables.styles);
    Result r = common.parse(*archive, kStyles, "the part");
    if (!r.ok()) return r;
  }
  Result r = tables.parse(*archive, kContent, "the part");
  if (!r.ok()) return r;
  auto book = std::make_unique<OdsWorkbook>();
  book->infos = std::move(tables.sheets);
  // Resolved after both parts are read, since a cell style in content.xml may take its number
  // style from a parent in styles.xml.
  book->formats = tables.styles.formats();
  book->archive = std::move(archive);
  // Set last, so a failure above leaves the caller's pointer as it was.
  out = std::move(book);
  return {};
}

}  // namespace ac
