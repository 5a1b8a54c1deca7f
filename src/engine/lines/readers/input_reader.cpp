#include "engine/lines/readers/input_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/lines/readers/compound_file.h"
#include "engine/lines/readers/ods_workbook.h"
#include "engine/lines/readers/xlsx_workbook.h"
#include "engine/lines/readers/zip_archive.h"

namespace ac {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isZip(std::string_view head) {
  // A local file header, or the end record of an empty archive.
  return startsWith(head, std::string_view("PK\x03\x04", 4)) || startsWith(head, std::string_view("PK\x05\x06", 4));
}

bool isCompoundFile(std::string_view head) { return startsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

// The first bytes of the file open as `input`, read beside its stream so
// the stream's position stays where it was; `failed` says the read failed.
std::string_view headOf(FileIo& io, FILE* input, char (&head)[kFormatProbeBytes], bool* failed = nullptr) {
  if (!input) return {};
  ssize_t got;
  do got = io.pread(::fileno(input), head, sizeof head, 0);
  while (got < 0 && errno == EINTR);
  if (got < 0 && failed) *failed = true;
  return got > 0 ? std::string_view(head, static_cast<size_t>(got)) : std::string_view();
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

InputFormat compoundFormat(FileIo& io, int fd) {
  const auto names = compoundFileEntries(io, fd);
  if (!names) return InputFormat::kOtherContainer;
  for (const std::string& n : *names)
    if (sameName(n, "EncryptedPackage")) return InputFormat::kEncryptedWorkbook;
  for (const std::string& n : *names)
    if (sameName(n, "Workbook") || sameName(n, "Book")) return InputFormat::kXls;
  return InputFormat::kOtherContainer;
}

// A zip archive libzip cannot open is still taken for the workbook its first
// entry says it is, so the user hears it is damaged rather than foreign.
InputFormat damagedZipFormat(FileIo& io, int fd) {
  unsigned char h[30 + 64 + 64];
  bool failed = false;
  const size_t got = preadFully(io, fd, h, sizeof h, 0, failed);
  if (got < 30 || std::memcmp(h, "PK\x03\x04", 4) != 0) return InputFormat::kOtherContainer;
  const size_t nameLen = static_cast<size_t>(h[26] | h[27] << 8);
  const size_t extraLen = static_cast<size_t>(h[28] | h[29] << 8);
  if (30 + nameLen > got) return InputFormat::kOtherContainer;
  const std::string_view name(reinterpret_cast<const char*>(h) + 30, nameLen);
  if (name == "[Content_Types].xml" || startsWith(name, "xl/")) return InputFormat::kXlsx;
  if (name == "mimetype") {
    const size_t at = 30 + nameLen + extraLen;
    const std::string_view data(reinterpret_cast<const char*>(h) + std::min(at, got), got - std::min(at, got));
    if (startsWith(data, kOdsMimeType)) return InputFormat::kOds;
  }
  return InputFormat::kOtherContainer;
}

InputFormat zipFormat(FileIo& io, int fd) {
  std::string error;
  const std::unique_ptr<ZipArchive> zip = ZipArchive::open(io, fd, error);
  if (!zip) return damagedZipFormat(io, fd);
  if (zip->find(kXlsxWorkbookPart)) return InputFormat::kXlsx;
  if (isOdsArchive(*zip)) return InputFormat::kOds;
  return InputFormat::kOtherContainer;
}

}  // namespace

InputFormat detectInputFormat(std::string_view head) {
  return isZip(head) || isCompoundFile(head) ? InputFormat::kOtherContainer : InputFormat::kText;
}

InputFormat probeInputFormat(FileIo& io, FILE* input) {
  char head[kFormatProbeBytes];
  const std::string_view bytes = headOf(io, input, head);
  if (isZip(bytes)) return zipFormat(io, ::fileno(input));
  if (isCompoundFile(bytes)) return compoundFormat(io, ::fileno(input));
  return InputFormat::kText;
}

Result readInputLines(LineIndex& ix, Progress& progress, Cancellation& cancel, int32_t lineLimit,
                      size_t blockBytes, FILE* log) {
  char head[kFormatProbeBytes];
  bool failed = false;
  headOf(*ix.io, ix.input, head, &failed);
  // A format guessed from no bytes could read a workbook as text.
  if (failed) return {Outcome::kInputUnusable, "I/O error reading input file"};
  return scanLines(ix, progress, cancel, lineLimit, blockBytes, log);
}

}  // namespace ac
