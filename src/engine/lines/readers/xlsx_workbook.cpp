#include "engine/lines/readers/xlsx_workbook.h"

#include <charconv>
#include <map>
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

class SheetPart final : public XmlPart {
 public:
  SheetPart(std::string part, const Strings& strings, const std::vector<NumberFormat>& formats,
            DateSystem system, const RowSink& sink)
      : part_(std::move(part)), strings_(strings), formats_(formats), system_(system), sink_(sink) {}
  bool cancelled = false;

 protected:
  void start(std::string_view name, const char** attrs) override {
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
      inSheetData_ = true;
    }
  }

  void end(std::string_view name) override {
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
    if (name == "sheetData") inSheetData_ = false;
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
    rowNumber_ = number;
    row_.number = number;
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
    if (row_.cells.empty()) return;
    if (!sink_(row_)) {
      cancelled = true;
      stop();
    }
  }

  std::string part_;
  const Strings& strings_;
  const std::vector<NumberFormat>& formats_;
  DateSystem system_;
  const RowSink& sink_;

  bool inSheetData_ = false, inRow_ = false, inCell_ = false, inV_ = false, inIs_ = false;
  uint64_t rowNumber_ = 0, column_ = 0;
  size_t rowBytes_ = 0;
  SheetRow row_;
  CellType type_ = CellType::kNumber;
  size_t style_ = 0;
  std::string value_;
  RichText rich_;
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
    SheetPart part(std::string(kSheet) + " " + e.part, strings, formats, system, sink);
    Result r = part.parse(*archive, e.part, kSheet);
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
