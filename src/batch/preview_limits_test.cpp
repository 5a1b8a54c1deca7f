// --preview N stops at the N-th record: its standard output holds N whole
// records, and its standard error only the entries of the lines up to them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/samples.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::exampleFile;
using testing::readFile;
using testing::writeFile;

const std::string kBatch = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv-batch";

struct Ran {
  int code;
  std::string out, err;
};

class PreviewLimits : public ::testing::Test {
 protected:
  PreviewLimits() : scratch("preview-" + testing::currentTestName()) { scratch.useExampleTables(); }

  // The delimited sample's template (header record 1), saved through the screens.
  void SetUp() override {
    writeFile(scratch.dir / "input.csv", exampleFile("mailing_list.csv"));
    scratch.writeParams();
    using namespace key;
    VirtualConsole con;
    con.pushKeys({kEnter, kUp, '1', kCtrlEnter});
    for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
    con.pushKey(kCtrlEnter);
    con.pushText("Monthly list");
    con.pushKey(kEnter);
    ASSERT_EQ(scratch.run(con), 0) << con.dump();
    testing::fs::remove(scratch.dir / "out.txt");
    testing::fs::remove(scratch.dir / "log.txt");
  }

  Ran run(const std::vector<std::string>& options, const std::string& name = "Monthly list") {
    std::string command = "'" + kBatch + "'";
    for (const std::string& o : options) command += " '" + o + "'";
    const std::string out = scratch.path("batch.stdout"), err = scratch.path("batch.stderr");
    command +=
        " '" + scratch.path("PARAMS.TXT") + "' '" + name + "' </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
  }

  // The columnar sample's template (header record 1), saved through the screens.
  void saveColumnarTemplate() {
    writeFile(scratch.dir / "input.csv", exampleFile("mailing_list.txt"));
    using namespace key;
    VirtualConsole con;
    con.pushKeys({kDown, kEnter, kDown, '1', kCtrlEnter});
    for (int k : testing::sampleMarkingKeys()) con.pushKey(k);
    for (int k : testing::columnarMatchupKeys()) con.pushKey(k);
    con.pushKey(kCtrlEnter);
    con.pushText("Fixed width");
    con.pushKey(kEnter);
    ASSERT_EQ(scratch.run(con), 0) << con.dump();
  }

  // The whole file converted: its import file and its log.
  Ran converted(const std::string& name = "Monthly list") {
    Ran r = run({}, name);
    r.out = readFile(scratch.dir / "out.txt");
    r.err = readFile(scratch.dir / "log.txt");
    return r;
  }

  testing::ScratchRun scratch;
};

// Large outputs compared without printing them whole: their size and their ends.
void expectSameText(const std::string& got, const std::string& want) {
  if (got == want) return;
  auto tail = [](const std::string& s) { return s.substr(s.size() - std::min<size_t>(s.size(), 120)); };
  ADD_FAILURE() << got.size() << " bytes, not " << want.size() << "; ending\n"
                << tail(got) << "\nnot\n"
                << tail(want);
}

// The first `n` records of an import file.
std::string firstRecords(const std::string& import, int n) {
  size_t at = 0;
  for (int i = 0; i < n && at < import.size(); ++i) at = import.find("\r\n", at) + 2;
  return import.substr(0, at);
}

// A sample's lines without their line ends or comment lines: the header, then the records.
std::vector<std::string> sampleLines(const std::string& name = "mailing_list.csv") {
  const std::string sample = exampleFile(name);
  std::vector<std::string> lines;
  for (size_t at = 0; at < sample.size();) {
    const size_t end = std::min(sample.find('\n', at), sample.size());
    std::string line = sample.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '*') lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

std::string header() { return sampleLines().front(); }

std::string sampleRow(int i) {
  static const std::vector<std::string> lines = sampleLines();
  return lines[1 + static_cast<size_t>(i) % (lines.size() - 1)];
}

// A refused line and a date not understood both before record 2 and far
// beyond it, past the first batches: only the first ones are the preview's,
// the pass's entry first. A line whose only value is not understood gives
// a log entry and no record: it is no record of the count.
TEST_F(PreviewLimits, MessagesStopAtTheLastRecord) {
  const std::string badDate =
      "\"Mr. Bo Ek\",\"1 Elm St\",\"Reno, NV 89501\",\"775-555-0101\",\"99/99/99\",\"\"";
  const std::string onlyBadDate = "\"\",\"\",\"\",\"\",\"88/88/88\",\"\"";
  std::string input = header() + "\r\n" + sampleRow(0) + "\r\n" + testing::kBadLine + "\r\n" + onlyBadDate +
                      "\r\n" + badDate + "\r\n";
  for (int i = 0; i < 30000; ++i) input += sampleRow(i) + "\r\n";
  input += std::string(testing::kBadLine) + "\r\n" + badDate + "\r\n";
  writeFile(scratch.dir / "input.csv", input);
  const Ran whole = converted();
  ASSERT_EQ(whole.code, 0) << whole.err;

  const std::string refused =
      "Unmatched delimiters in line: 3 - line follows:\n  " + testing::kBadLine + "\n  (Line ignored)\n";
  const std::string notUnderstood =
      "Value not understood in line: 4, field 5 (BIRTH DATE)\n  88/88/88\n"
      "Value not understood in line: 5, field 5 (BIRTH DATE)\n  99/99/99\n";
  ASSERT_NE(whole.err.find(refused), std::string::npos) << whole.err;
  ASSERT_NE(whole.err.find(notUnderstood), std::string::npos) << whole.err;
  struct Case {
    int records;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {1, ""},
           {2, refused + notUnderstood},
           {30001, refused + notUnderstood},
           {30003, whole.err},
           {99999, whole.err},
       }) {
    SCOPED_TRACE(c.records);
    const Ran b = run({"--preview", std::to_string(c.records)});
    EXPECT_EQ(b.code, 0) << b.err;
    expectSameText(b.out, firstRecords(whole.out, c.records));
    EXPECT_EQ(b.err, c.err);
  }
}

// Lines ended by CR alone, past the first 64 KiB a value holding a line feed
// of its own: the preview still ends with whole records, in both kinds.
TEST_F(PreviewLimits, ALineFeedInAValueIsNoRecordEnd) {
  saveColumnarTemplate();
  for (const auto& [name, sample] : {std::pair<std::string, std::string>{"Monthly list", "mailing_list.csv"},
                                     {"Fixed width", "mailing_list.txt"}}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = sampleLines(sample);
    std::string input = lines[0] + "\r";
    int records = 0;
    for (size_t i = 1; input.size() < 70 * 1024; i = i % (lines.size() - 1) + 1, ++records)
      input += lines[i] + "\r";
    // The first record again, one blank of its street a line feed.
    std::string split = lines[1];
    split.replace(split.find("12 Oak Street"), 13, "12 Oak\nStreet");
    input += split + "\r";
    const int withLineFeed = records + 1;
    for (size_t i = 1; i < lines.size(); ++i) input += lines[i] + "\r";
    writeFile(scratch.dir / "input.csv", input);
    const Ran whole = converted(name);
    ASSERT_EQ(whole.code, 0) << whole.err;
    // The line feed is in record `withLineFeed`.
    const size_t lineFeed = whole.out.find("12 Oak\nStreet");
    ASSERT_GT(lineFeed, firstRecords(whole.out, withLineFeed - 1).size());
    ASSERT_LT(lineFeed, firstRecords(whole.out, withLineFeed).size());

    for (int n : {withLineFeed - 1, withLineFeed, withLineFeed + 1}) {
      SCOPED_TRACE(n);
      const Ran b = run({"--preview", std::to_string(n)}, name);
      EXPECT_EQ(b.code, 0) << b.err;
      expectSameText(b.out, firstRecords(whole.out, n));
    }
  }
}

}  // namespace
}  // namespace ac
