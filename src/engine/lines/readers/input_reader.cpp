#include "engine/lines/readers/input_reader.h"

#include <unistd.h>

#include <cerrno>

#include "engine/lines/readers/compound_file.h"
#include "engine/lines/readers/ods_workbook.h"
#include "engine/lines/readers/xlsx_workbook.h"
#include "engine/lines/readers/zip_archive.h"
#include "util/text.h"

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

// Compound file names are compared without case.
bool sameName(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

InputFormat compoundFormat(FileIo& io, int fd, bool& readFailed) {
  const auto names = compoundFileEntries(io, fd, &readFailed);
  if (!names) return InputFormat::kOtherContainer;
  for (const std::string& n : *names)
    if (sameName(n, "EncryptedPackage")) return InputFormat::kEncryptedWorkbook;
  for (const std::string& n : *names)
    if (sameName(n, "Workbook") || sameName(n, "Book")) return InputFormat::kXls;
  return InputFormat::kOtherContainer;
}

// A zip archive libzip cannot open (cut short, its directory damaged) is
// still taken for the workbook its entries' local headers say it is, so the
// user hears it is damaged rather than foreign.
InputFormat damagedZipFormat(FileIo& io, int fd, bool& readFailed) {
  std::string h(256 * 1024, '\0');
  h.resize(preadFully(io, fd, h.data(), h.size(), 0, readFailed));
  const std::string_view bytes(h);
  for (size_t at = bytes.find("PK\x03\x04"); at != std::string_view::npos && at + 30 <= bytes.size();
       at = bytes.find("PK\x03\x04", at + 4)) {
    auto u16 = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(bytes[i])) |
                                      static_cast<size_t>(static_cast<unsigned char>(bytes[i + 1])) << 8; };
    const size_t nameLen = u16(at + 26), extraLen = u16(at + 28);
    const std::string_view name = bytes.substr(at + 30, nameLen);
    if (startsWith(name, "xl/")) return InputFormat::kXlsx;
    if (at == 0 && name == "mimetype" && startsWith(bytes.substr(std::min(bytes.size(), at + 30 + nameLen + extraLen)), kOdsMimeType))
      return InputFormat::kOds;
  }
  return InputFormat::kOtherContainer;
}

InputFormat zipFormat(FileIo& io, int fd, bool& readFailed) {
  std::string error;
  const std::unique_ptr<ZipArchive> zip = ZipArchive::open(io, fd, error, &readFailed);
  if (readFailed) return InputFormat::kOtherContainer;
  if (!zip) return damagedZipFormat(io, fd, readFailed);
  if (zip->find(kXlsxWorkbookPart)) return InputFormat::kXlsx;
  if (isOdsArchive(*zip)) return InputFormat::kOds;
  return InputFormat::kOtherContainer;
}

}  // namespace

InputFormat detectInputFormat(std::string_view head) {
  return isZip(head) || isCompoundFile(head) ? InputFormat::kOtherContainer : InputFormat::kText;
}

InputFormat probeInputFormat(FileIo& io, FILE* input, bool* readFailed) {
  bool failed = false;
  char head[kFormatProbeBytes];
  const std::string_view bytes = headOf(io, input, head, &failed);
  InputFormat f = InputFormat::kText;
  if (isZip(bytes)) f = zipFormat(io, ::fileno(input), failed);
  else if (isCompoundFile(bytes)) f = compoundFormat(io, ::fileno(input), failed);
  if (readFailed) *readFailed = failed;
  return f;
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
