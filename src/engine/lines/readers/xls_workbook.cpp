#include "engine/lines/readers/xls_workbook.h"

#include <freexl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/lines/readers/cell_text.h"
#include "engine/lines/readers/sheet_limits.h"
#include "engine/lines/readers/zip_archive.h"

namespace ac {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string freexlError(int code) {
  switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
      return "out of memory";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
      return "its file could not be read";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
      return "it holds no workbook stream";
    default:
      return "its file is damaged (FreeXL error " + std::to_string(code) + ")";
  }
}

// "HH:MM:SS" as "HH:MM".
std::string_view minutes(std::string_view t) { return t.size() >= 5 ? t.substr(0, 5) : t; }

class XlsWorkbook final : public Workbook {
 public:
  ~XlsWorkbook() override {
    if (handle) freexl_close(handle);
  }
  const void* handle = nullptr;
  std::vector<SheetInfo> infos;

  InputFormat format() const override { return InputFormat::kXls; }
  const std::vector<SheetInfo>& sheets() const override { return infos; }

  Result readSheet(size_t index, const RowSink& sink) override {
    if (index >= infos.size()) return {Outcome::kInputUnusable, unreadable("it has no such sheet")};
    int rc = freexl_select_active_worksheet(handle, static_cast<unsigned short>(index));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (rc != FREEXL_OK) return {Outcome::kInputUnusable, unreadable(freexlError(rc))};
    if (rows > kMaxSheetRows) return {Outcome::kInputUnusable, unreadable("the sheet '" + infos[index].name +
                                                                          "' has more than 2,147,483,647 rows")};
    SheetRow row;
    for (unsigned int r = 0; r < rows; ++r) {
      row.number = uint64_t{r} + 1;
      row.cells.clear();
      size_t bytes = 0;
      for (unsigned short c = 0; c < columns && bytes < kRowTextCap; ++c) {
        FreeXL_CellValue v;
        rc = freexl_get_cell_value(handle, r, c, &v);
        if (rc != FREEXL_OK) return {Outcome::kInputUnusable, unreadable(freexlError(rc))};
        std::string text = cellText(v);
        if (text.empty()) continue;
        bytes += text.size();
        row.cells.resize(size_t{c} + 1);
        row.cells[c] = std::move(text);
      }
      if (!row.cells.empty() && !sink(row)) return {Outcome::kCancelled, ""};
    }
    return {};
  }

 private:
  static std::string cellText(const FreeXL_CellValue& v) {
    switch (v.type) {
      case FREEXL_CELL_INT:
        return std::to_string(v.value.int_value);
      case FREEXL_CELL_DOUBLE:
        return generalNumberText(v.value.double_value);
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      case FREEXL_CELL_DATE:
        return v.value.text_value ? v.value.text_value : "";
      case FREEXL_CELL_DATETIME: {
        // "YYYY-MM-DD HH:MM:SS": the time only when it is not midnight.
        const std::string_view t = v.value.text_value ? v.value.text_value : "";
        if (t.size() < 16) return std::string(t);
        const std::string_view hm = t.substr(11, 5);
        return std::string(t.substr(0, 10)) + (hm == "00:00" ? "" : " " + std::string(hm));
      }
      case FREEXL_CELL_TIME:
        return std::string(minutes(v.value.text_value ? v.value.text_value : ""));
      default:
        return {};
    }
  }
};

}  // namespace

Result openXlsWorkbook(FileIo& io, const std::string& path, FILE* input, std::unique_ptr<Workbook>& out) {
  struct stat opened {}, named {};
  if (!input || io.fstat(::fileno(input), &opened) != 0)
    return {Outcome::kInputUnusable, unreadable(std::strerror(errno))};
  // FreeXL opens by path: the path must still name the file the run holds.
  auto stillNamed = [&] { return io.stat(path.c_str(), &named) == 0 && sameFile(named, opened); };
  if (!stillNamed()) return {Outcome::kInputUnusable, unreadable("its path no longer names the file opened")};
  auto book = std::make_unique<XlsWorkbook>();
  const int rc = freexl_open(path.c_str(), &book->handle);
  if (rc != FREEXL_OK) {
    if (book->handle) freexl_close(book->handle);
    book->handle = nullptr;
    return {Outcome::kInputUnusable, unreadable(freexlError(rc))};
  }
  if (!stillNamed()) return {Outcome::kInputUnusable, unreadable("its path no longer names the file opened")};
  unsigned int info = 0;
  if (freexl_get_info(book->handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return {Outcome::kInputUnusable, containerRefusal(InputFormat::kEncryptedWorkbook)};
  unsigned int count = 0;
  if (freexl_get_info(book->handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
  for (unsigned int i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(book->handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) name = nullptr;
    SheetInfo s;
    s.name = name ? name : "";
    book->infos.push_back(std::move(s));
  }
  out = std::move(book);
  return {};
}

}  // namespace ac
