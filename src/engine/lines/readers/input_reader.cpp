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

// The first bytes of the file open as `input`, read beside its stream as
// the character set's probe reads: the scan's own reads, which the fault
// sweeps count and fail, stay all its own.
std::string_view headOf(FILE* input, char (&head)[kFormatProbeBytes]) {
  if (!input) return {};
  ssize_t got;
  do got = ::pread(::fileno(input), head, sizeof head, 0);
  while (got < 0 && errno == EINTR);
  return got > 0 ? std::string_view(head, static_cast<size_t>(got)) : std::string_view();
}

}  // namespace

InputFormat detectInputFormat(std::string_view head) { return readerFor(head).format; }

InputFormat probeInputFormat(FILE* input) {
  char head[kFormatProbeBytes];
  return detectInputFormat(headOf(input, head));
}

Result readInputLines(LineIndex& ix, Progress& progress, Cancellation& cancel, int32_t lineLimit,
                      size_t blockBytes, FILE* log) {
  char head[kFormatProbeBytes];
  return readerFor(headOf(ix.input, head)).read(ix, progress, cancel, lineLimit, blockBytes, log);
}

}  // namespace ac
