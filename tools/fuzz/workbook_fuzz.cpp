// Any bytes read as a workbook. The first byte says how:
//   0    the bytes are the whole input file: probed, opened if a workbook;
//   1-3  the rest is one part of an otherwise sound workbook: 1 an .xlsx
//        sheet, 2 an .xlsx shared strings part, 3 an .ods content.xml;
//   4    the rest is parts "name\0bytes\0name\0bytes..." zipped as they stand.
// The read ends well or refuses with "the workbook cannot be read: ...";
// the rows come in order, each with data, none past the sheet's bounds and
// no trailing empty cell.
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/lines/readers/input_reader.h"
#include "engine/lines/readers/sheet_limits.h"
#include "engine/lines/readers/workbook.h"
#include "fuzz_check.h"

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;
using fuzzcheck::check;

const char* kTarget = "workbook_fuzz";

const char* kWorkbookXml =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
    "</workbook>";
// The first target is relative to the folder of the workbook part, the second starts at the
// package root, so a reader has to resolve both forms to find the two sheets.
const char* kRels =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>";
// A1 is a shared string, index 0 of the strings part, and C1 a plain number. B1 is left out, so
// the row has a gap between its cells.
const char* kSheet =
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\"><v>1.5</v></c></row>"
    "</sheetData></worksheet>";
// The second string is cut into two runs, "t" and "wo", which together read "two".
const char* kStrings = "<sst><si><t>one</t></si><si><r><t>t</t></r><r><t>wo</t></r></si></sst>";

// The final 0 given to zip_source_buffer leaves the bytes with the caller and libzip reads them
// only in zip_close, so `parts` must stay alive and unchanged until then.
void writeZip(const std::string& path, const Parts& parts) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  check(z != nullptr, kTarget, "the scratch zip did not open");
  for (const auto& [name, bytes] : parts) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    // A successful add hands the source to the archive; after a failed one it is still ours to
    // free. With ZIP_FL_OVERWRITE a repeated name replaces the earlier part instead of failing.
    if (zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) zip_source_free(src);
  }
  // A failed zip_close leaves the archive open, so it has to be discarded to release it.
  if (zip_close(z) != 0) zip_discard(z);
  // libzip writes no file for an archive without entries: an empty one stands in.
  if (!std::filesystem::exists(path)) {
    FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, kTarget, "the empty input did not open");
    std::fclose(f);
  }
}

// Names and contents alternate, each ended by a NUL or by the end of the input: "a\0xy\0b" gives
// part a with "xy" and part b with no bytes. A pair with an empty name is dropped and does not
// count towards the 16. Each round uses up at least one byte, so the loop ends.
Parts splitParts(std::string_view rest) {
  Parts parts;
  while (!rest.empty() && parts.size() < 16) {
    const size_t a = rest.find('\0');
    const std::string name(rest.substr(0, a));
    rest = a == std::string_view::npos ? std::string_view() : rest.substr(a + 1);
    const size_t b = rest.find('\0');
    std::string bytes(rest.substr(0, b));
    rest = b == std::string_view::npos ? std::string_view() : rest.substr(b + 1);
    if (!name.empty()) parts.emplace_back(name, std::move(bytes));
  }
  return parts;
}

// rfind with position 0 tests only for the prefix, so the text after the colon is free; the
// message for an encrypted workbook must match whole.
bool refusal(const ac::Result& r) {
  return r.outcome == ac::Outcome::kInputUnusable &&
         (r.reason.rfind("the workbook cannot be read: ", 0) == 0 ||
          r.reason == ac::containerRefusal(ac::InputFormat::kEncryptedWorkbook));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  char dir[] = "/tmp/asciiconv-workbook-fuzz-XXXXXX";
  check(::mkdtemp(dir) != nullptr, kTarget, "no scratch folder");
  const std::string path = std::string(dir) + "/input";
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string part(rest);
  // The remainder lets every first byte choose a way: 7 acts as 2, for example.
  switch (data[0] % 5) {
    case 0: {
      FILE* f = std::fopen(path.c_str(), "wb");
      check(f != nullptr, kTarget, "the input did not open");
      std::fwrite(rest.data(), 1, rest.size(), f);
      std::fclose(f);
      break;
    }
    case 1:
      writeZip(path, {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRels},
                      {"xl/sharedStrings.xml", kStrings}, {"xl/worksheets/sheet1.xml", part},
                      {"xl/worksheets/sheet2.xml", kSheet}});
      break;
    case 2:
      // Cell A1 of the sound sheet refers to string 0 of the fuzzed part, which may hold no
      // strings at all.
      writeZip(path, {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRels},
                      {"xl/sharedStrings.xml", part}, {"xl/worksheets/sheet1.xml", kSheet}});
      break;
    case 3:
      writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", part}});
      break;
    default:
      writeZip(path, splitParts(rest));
      break;
  }

  FILE* input = std::fopen(path.c_str(), "rb");
  check(input != nullptr, kTarget, "the input did not open");
  const ac::InputFormat format = ac::probeInputFormat(ac::systemFileIo(), input);
  // The same stream goes on to openWorkbook, so the probe has to leave it at the start.
  check(std::ftell(input) == 0, kTarget, "the probe moved the input's stream");
  if (ac::isWorkbook(format)) {
    std::unique_ptr<ac::Workbook> book;
    const ac::Result opened = ac::openWorkbook(ac::systemFileIo(), path, input, format, book);
    check(opened.ok() || refusal(opened), kTarget, "an open neither done nor refused with a reason");
    check(opened.ok() == (book != nullptr), kTarget, "the workbook is set on failure or unset on success");
    if (book) {
      check(book->format() == format, kTarget, "the workbook is not of the probed format");
      for (size_t s = 0; s < book->sheets().size() && s < 4; ++s) {
        // Starts again for each sheet. Row numbers must rise strictly from 1, gaps allowed: 1 then
        // 3 passes, 3 then 3 fails.
        uint64_t last = 0;
        const ac::Result r = book->readSheet(s, [&](const ac::SheetRow& row) {
          check(row.number > last && row.number <= ac::kMaxSheetRows, kTarget, "a row out of order or bounds");
          // The test for no cells comes first because back() must not be called on an empty row.
          check(!row.cells.empty() && !row.cells.back().empty(), kTarget, "an empty row or a trailing empty cell");
          check(row.cells.size() <= ac::kMaxSheetColumns, kTarget, "a row past the last column");
          last = row.number;
          return true;
        });
        check(r.ok() || refusal(r), kTarget, "a read neither done nor refused with a reason");
      }
    }
  }
  // The workbook was destroyed at the end of the block above, so it never outlives the stream it
  // was opened with.
  std::fclose(input);
  std::filesystem::remove_all(dir);
  return 0;
}
