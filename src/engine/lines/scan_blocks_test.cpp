// The scan cuts lines block by block on several threads; the plain
// one-line-at-a-time scan says what it must find. Every file is scanned in
// blocks of many sizes, so that lines, line ends, CR LF pairs, Ctrl-Z and
// the 4096-byte reads fall on and across the blocks' edges.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <random>
#include <string>
#include <vector>

#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "engine/reference/scan_reference.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

const size_t kBlockSizes[] = {1, 2, 3, 63, 64, 65, 100, 4095, 4096, 4097, 10000, kScanBlockBytes};

std::string describe(const LineEntry& e) {
  return "offset " + std::to_string(e.offset) + " length " + std::to_string(e.length) + " skip " +
         std::to_string(e.skip) + " extent " + std::to_string(e.extent) + " end byte " +
         std::to_string(e.endByte) + (e.endsFile ? " ends the file" : "");
}

// Scans `content` in blocks of `block` bytes and holds every result to the reference.
void expectAsReference(const std::string& content, size_t block, int32_t lineLimit = kMaxLineCount) {
  SCOPED_TRACE("block " + std::to_string(block));
  const reference::ScanResult want = reference::scanLines(content, lineLimit);
  EngineInput fx(content, EngineInput::kIndexOpen);
  ASSERT_EQ(fx.openStatus, 0);
  QuietProgress quiet;
  NeverCancelled goOn;
  const Result got = scanLines(fx.st.files.lineIndex, quiet, goOn, lineLimit, block);
  EXPECT_EQ(got.outcome, want.result.outcome);
  EXPECT_EQ(got.reason, want.result.reason);
  EXPECT_EQ(fx.st.files.lineIndex.charset, want.charset);
  EXPECT_EQ(fx.st.files.lineIndex.lineEnd, want.lineEnd);
  EXPECT_EQ(fx.st.files.lineIndex.longestLineLength, want.longestLineLength);
  ASSERT_EQ(fx.st.files.lineIndex.lineCount, static_cast<int32_t>(want.lines.size()));
  for (int32_t n = 1; n <= fx.st.files.lineIndex.lineCount; ++n) {
    const LineEntry* e = LineIndexGet(fx.st.files.lineIndex, n);
    ASSERT_NE(e, nullptr) << "line " << n;
    ASSERT_EQ(describe(*e), describe(want.lines[static_cast<size_t>(n - 1)])) << "line " << n;
  }
}

struct ScanFile {
  const char* name;
  std::string content;
  int32_t lineLimit = kMaxLineCount;
};

std::vector<ScanFile> scanFiles() {
  const std::string x4095(4095, 'x');
  return {
      {"Empty", ""},
      {"CtrlZOnly", "\x1a"},
      {"CrLfLines", "A\r\nBB\r\n\r\nC  \r\n"},
      {"LastLineWithoutLineEnd", "A\nB\nlast"},
      {"BlankLinesOnly", "\n\n   \n\r\n"},
      {"TabStays", "A\t\nB \t \n"},
      {"Line4095WithCrLf", "A\n" + x4095 + "\r\nB\n"},
      {"Line4096Refused", "A\n" + x4095 + "y\nB\n"},
      {"LongLineEndingInBlanks", "A\n" + x4095 + std::string(10, ' ') + "\nB\n"},
      {"BlanksAcrossReads", "x" + std::string(9000, ' ')},
      {"CrOnly", "A\rB\r\rC"},
      {"CrOnlyWithLf", "A\rB\n\rC\r"},
      {"CrLater", "A\nB\rC\n"},
      {"CtrlZMidFile",
       "A\nB\n\x1a"
       "C\nD\n"},
      {"CtrlZAfterAWholeRead", "A\n" + std::string(4096, ' ') + "\x1a\nB\n"},
      {"CtrlZInsideALine", "A\x1a\nB\n"},
      {"Utf8WithBom", "\xEF\xBB\xBFNAME\nJos\xC3\xA9 Mu\xC3\xB1oz\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n"},
      {"Utf8LongestInCharacters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\nabcdef\n"},
      {"Latin1", "M\xDCLLER\nA\n"},
      {"AtTheLineLimit", "A\nB\nC\n", 3},
      {"OverTheLineLimit", "A\nB\nC\nD\n", 3},
      {"CtrlZAtTheLineLimit", "A\nB\n\x1a", 2},
  };
}

class ScanBlocks : public ::testing::TestWithParam<ScanFile> {};

TEST_P(ScanBlocks, FindTheLinesThePlainScanFinds) {
  for (size_t block : kBlockSizes) expectAsReference(GetParam().content, block, GetParam().lineLimit);
}

INSTANTIATE_TEST_SUITE_P(Files, ScanBlocks, ::testing::ValuesIn(scanFiles()),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Lines of every length up to past two reads, from bytes that matter to the
// scan, in random files.
std::string randomFile(std::mt19937& rng, int file) {
  const std::string pieces[] = {"a",    "b",    " ",        "  ", "\t", "\r",
                                "\r\n", "\x1a", "\xC3\xA9", ",",  "\"", "\xFF"};
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> lineKind(0, 99);
  std::string content;
  const int lines = file % 10 == 0 ? 3 : 200;
  for (int n = 0; n < lines; ++n) {
    const int kind = lineKind(rng);
    // Mostly short lines, some near a read's 4096 bytes, a few longer.
    const size_t length = kind < 85 ? kind : kind < 97 ? 4090 + kind % 8 : 5000 + 900 * (kind % 4);
    std::string line;
    while (line.size() < length) {
      const std::string& p = pieces[piece(rng)];
      // Ctrl-Z is rare, or few files would get past it.
      if (p == "\x1a" && lineKind(rng) != 0) continue;
      line += p;
    }
    // Long lines end in blanks often enough to be accepted.
    if (length > 4000 && kind % 2 == 0)
      line.replace(line.size() > 4200 ? 4000 : line.size() - 50, 200, 200, ' ');
    content += line + (file % 3 == 0 ? "\r" : "\n");
  }
  if (file % 4 == 1) content.pop_back();  // no line end at the end
  return content;
}

TEST(ScanBlocks, RandomFilesAsThePlainScan) {
  std::mt19937 rng(20261222);
  for (int file = 0; file < 40; ++file) {
    SCOPED_TRACE("file " + std::to_string(file));
    const std::string content = randomFile(rng, file);
    // One-byte blocks only for the small files: each block is a step of its own.
    if (content.size() < 20000) expectAsReference(content, 1);
    for (size_t block : {size_t{7}, size_t{64}, size_t{4096}, size_t{5000}, kScanBlockBytes})
      expectAsReference(content, block);
  }
}

// One core does every stage itself; two share them.
TEST(ScanBlocks, OneOrTwoThreadsAsThePlainScan) {
  std::mt19937 rng(7);
  const std::string content = randomFile(rng, 1);
  for (size_t threads : {1, 2}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    for (size_t block : {size_t{64}, size_t{4096}}) expectAsReference(content, block);
  }
}

}  // namespace
}  // namespace ac
