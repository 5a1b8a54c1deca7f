#include "engine/lines/readers/input_reader.h"

#include <unistd.h>

#include <cerrno>

namespace ac {

namespace {

// A format's test of a file's first bytes and its reader. The formats are
// tried in order; text, last, takes any file.
struct InputReader {
  InputFormat format;
  bool (*holds)(std::string_view head);
  Result (*read)(LineIndex& ix, Progress& progress, Cancellation& cancel, int32_t lineLimit,
                 size_t blockBytes, FILE* log);
};

constexpr InputReader kReaders[] = {
    {InputFormat::kText, [](std::string_view) { return true; }, scanLines},
};

const InputReader& readerFor(std::string_view head) {
  head = head.substr(0, kFormatProbeBytes);
  for (const InputReader& r : kReaders)
    if (r.holds(head)) return r;
  return kReaders[std::size(kReaders) - 1];
}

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

}  // namespace

InputFormat detectInputFormat(std::string_view head) { return readerFor(head).format; }

InputFormat probeInputFormat(FileIo& io, FILE* input) {
  char head[kFormatProbeBytes];
  return detectInputFormat(headOf(io, input, head));
}

Result readInputLines(LineIndex& ix, Progress& progress, Cancellation& cancel, int32_t lineLimit,
                      size_t blockBytes, FILE* log) {
  char head[kFormatProbeBytes];
  bool failed = false;
  const std::string_view bytes = headOf(*ix.io, ix.input, head, &failed);
  // A format guessed from no bytes could read a workbook as text.
  if (failed) return {Outcome::kInputUnusable, "I/O error reading input file"};
  return readerFor(bytes).read(ix, progress, cancel, lineLimit, blockBytes, log);
}

}  // namespace ac
