// The delimited pass and the conversion on several threads give the bytes
// one thread gives, and the bytes of a plain line-by-line run of the
// per-line functions: the same import file, the same log, a full disk named
// at the same record.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/convert/import_record.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/reference/record_by_record.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::matchTo;
using testing::readAndClose;
using testing::readFile;

using testing::EngineInput;

// A record of the list whose address goes on over `extra` more lines (some
// blank, some with trailing blanks), as a spreadsheet writes one.
std::string recordAcrossLines(std::mt19937& rng, int extra) {
  std::string out = "\"Mrs. Ann Lee\", \"" + std::to_string(rng() % 9999) + " Elm St  ";
  for (int k = 0; k < extra; ++k)
    out += "\r\n" + std::string(k % 3 == 1 ? "" : "Apt " + std::to_string(k) + (k % 2 ? "  " : ""));
  return out + "\r\n Back door\",\"Reno, NV 89501\",,,\"VIP\"\"s\",ID" + std::to_string(rng() % 99) + "\r\n";
}

// Lines of a mailing list with everything the conversion treats apart: a
// header, comment lines, lines the splitter refuses (both kinds), empty
// lines and lines of empty values, doubled quotes, values past 100
// characters, names with salutations, separators and suffixes; and, with
// `acrossLines`, records across lines, those of too many lines or values or
// that do not split cleanly refused.
std::string delimitedInput(unsigned seed, int lines, bool utf8 = false, bool acrossLines = false) {
  std::mt19937 rng(seed);
  auto pick = [&](std::initializer_list<const char*> xs) {
    return std::string(xs.begin()[rng() % xs.size()]);
  };
  std::string out = "\"NAME\",\"ADDRESS\",\"CSZ\",\"PHONE\",\"DOB\",\"NOTE\",\"ID\"\r\n";
  for (int i = 2; i <= lines; ++i) {
    // Each kind of special line comes once first, then at random.
    switch (i <= 8 ? i - 2 : static_cast<int>(rng() % 40)) {
      case 0: out += "* a comment, \"quoted\"\r\n"; continue;
      case 1: out += "\"Mr. Unpaired Quote,12 Elm\r\n"; continue;
      case 2: out += "\"Doe, \"\"J\"\"\" x,\"after the quote\"\r\n"; continue;
      case 3: out += "\r\n"; continue;
      case 4: out += " , ,  ,\r\n"; continue;
      case 5: out += std::string(150, 'L') + ",\"" + std::string(120, 'q') + "\"\r\n"; continue;
      case 7:
      case 9:
        if (!acrossLines) break;
        out += recordAcrossLines(rng, static_cast<int>(rng() % 4));
        continue;
      case 10:
        if (!acrossLines) break;
        switch (rng() % 4) {
          case 0: out += recordAcrossLines(rng, 19); continue;  // 21 lines
          case 1: out += "\"Open, \"two\r\nlines\" x,y\r\n"; continue;
          case 2: out += "a,b,c,d,e,\"f\r\ng\",h,i\r\n"; continue;  // 8 values
          default:
            out +=
                "Smith \"Jr, Sr\",\"" + std::string(2500, 'z') + "\r\n" + std::string(2500, 'z') + "\"\r\n";
            continue;
        }
      // 99 characters and a blank, then more: in UTF-8 the cut counts characters, not bytes.
      case 6:
        if (utf8) {
          std::string v;
          for (int k = 0; k < 99; ++k) v += "\xC3\xA9";
          out += v + " x," + v + "\r\n";
          continue;
        }
        break;
      default: break;
    }
    std::string name = pick({"Mr.", "Mrs", "Dr.", "", "MR"}) + " " +
                       (utf8 ? pick({"Jos\xC3\xA9",
                                     "Z\xC3\xB6"
                                     "e",
                                     "Li"})
                             : pick({"John", "Mary", "Li", "Ann"})) +
                       " " + pick({"A.", "", "Lee"}) + " " +
                       pick({"Van Der Berg", "De La Cruz", "Smith", "O'Neil"}) + " " +
                       pick({"Jr.", "", "III", "M.D.", "SR"});
    std::string csz = pick({"Reno NV", "St. Louis, MO", "Elko, NV", "New York, NY"}) + " " +
                      std::to_string(10000 + rng() % 89999) + (rng() % 3 == 0 ? "-1234" : "");
    std::string phone = pick({"(702) 555-0101", "702.555.0102", "5550103", "", "n/a"});
    std::string dob = pick({"03/14/1962", "1/5/80", "13/40/1999", "", "02/29/2000"});
    std::string note = pick({"", "call \"\"after\"\" 5", "VIP, renewal", "  padded  "});
    out += "\"" + name + "\", \"" + std::to_string(rng() % 9999) + " Oak St, Apt 3\" ,\"" + csz + "\"," +
           phone + "," + dob + ",\"" + note + "\",ID" + std::to_string(i) + "   \r\n";
  }
  return out;
}

std::string columnarInput(unsigned seed, int lines) {
  std::mt19937 rng(seed);
  std::string out;
  char line[128];
  for (int i = 1; i <= lines; ++i) {
    if (rng() % 25 == 0) {
      out += "# comment line\r\n";
      continue;
    }
    if (rng() % 25 == 0) {
      out += "short\r\n";
      continue;
    }
    std::snprintf(line, sizeof line, "%-30s%-25s%-15s%-10s",
                  i % 2 ? "SMITH, JOHN A JR" : "Van Buren,Mary Dr.",
                  i % 3 ? "Reno, NV 89501" : "Elko NV 89801-1234", i % 5 ? "(775) 555-0199" : "",
                  i % 7 ? "19620314" : "20001301");
    out += line;
    out += "\r\n";
  }
  return out;
}

void loadTables(RunFiles& files) {
  for (const char* s : {"VAN DER", "VAN", "DE LA"}) files.separators.append(s);
  for (const char* s : {"JR", "SR", "III", "M.D."}) files.suffixes.append(s);
  for (const char* s : {"MR", "MRS", "DR"}) files.salutations.append(s);
}

void buildSetup(ConversionSetup& setup, bool delimited) {
  setup.fileKind = delimited ? FileKind::kDelimited : FileKind::kColumnar;
  buildFreshMatchups(setup.matchupList);
  setup.inputFieldList.destroy();
  for (int i = 1; i <= 7; ++i) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "FIELD_%d", i);
    f.number = static_cast<int16_t>(i);
    setup.inputFieldList.append(f);
  }
  if (delimited) {
    setup.separatorChar = ',';
    setup.surroundChar = '"';
    setup.commentChar = '*';
    setup.headerRecord = 1;
    matchTo(setup, 1, {1, 2, 3, 4, 5}, format::kFirstMiddleLast);
    matchTo(setup, 2, {6}, 0);
    matchTo(setup, 3, {9, 11, 12, 13}, format::kCityStZip);
    matchTo(setup, 4, {21, 22}, format::kPhoneAny);
    matchTo(setup, 5, {27}, format::kDateMDY);
    matchTo(setup, 6, {29}, 0);
    matchTo(setup, 7, {31}, 0);
  } else {
    setup.commentChar = '#';
    setup.columnList.destroy();
    setup.columnList.append({1, 30});
    setup.columnList.append({31, 55});
    setup.columnList.append({56, 70});
    setup.columnList.append({71, 80});
    matchTo(setup, 1, {1, 3, 2, 5, 4}, format::kLastFirstMiddle);
    matchTo(setup, 2, {9, 11, 12}, format::kCityStZip);
    matchTo(setup, 3, {21, 22}, format::kPhoneAny);
    matchTo(setup, 4, {27}, format::kDateYMD);
  }
}

struct Outputs {
  int code = -1;
  uint16_t fieldCount = 0;
  std::string import, log;
};

// The pass (delimited only) and the conversion, on at most `threads` threads.
Outputs runPipeline(const std::string& content, bool delimited, int threads) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
  EngineInput fx(content);
  EXPECT_EQ(fx.scanStatus, 0);
  RunFiles& files = fx.st.files;
  ConversionSetup& setup = fx.st.setup;
  loadTables(files);
  buildSetup(setup, delimited);
  const auto logPath = fx.dir / "log.txt";
  const auto outPath = fx.dir / "out.txt";
  FILE* log = std::fopen(logPath.c_str(), "wb");
  files.outputPath = outPath.string();
  files.outputStream = std::fopen(files.outputPath.c_str(), "wb");
  QuietProgress quiet;
  NeverCancelled goOn;
  Outputs o;
  if (delimited) {
    checkHeaderLine(files.lineIndex, setup.headerRecord, setup.separatorChar, setup.surroundChar);
    Result pass = delimitedPass(files.lineIndex, log, setup.separatorChar, setup.surroundChar,
                                setup.commentChar, o.fieldCount, quiet, goOn, setup.headerRecord);
    EXPECT_TRUE(pass.ok()) << pass.reason;
  }
  o.code = exitCode(convertInput(files, setup, files.outputStream, log, quiet, goOn).outcome);
  std::fclose(log);
  o.import = readFile(outPath);
  o.log = readFile(logPath);
  return o;
}

// The same run line by line through the per-line functions, on this thread.
Outputs runLineByLine(const std::string& content, bool delimited) {
  EngineInput fx(content);
  EXPECT_EQ(fx.scanStatus, 0);
  RunFiles& files = fx.st.files;
  ConversionSetup& setup = fx.st.setup;
  loadTables(files);
  buildSetup(setup, delimited);
  FILE* log = std::tmpfile();
  FILE* out = std::tmpfile();
  Outputs o;
  std::string line, record;
  ValueList values;
  LineIndex& ix = files.lineIndex;
  auto mark = [&](int32_t n, uint16_t skip) {
    LineIndexGet(ix, n)->skip = skip;
    LineIndexStore(ix, n);
  };
  if (delimited) {
    checkHeaderLine(ix, setup.headerRecord, setup.separatorChar, setup.surroundChar);
    std::string header;
    ReadLineText(ix, *LineIndexGet(ix, setup.headerRecord), &header);
    EXPECT_EQ(splitDelimitedLine(header, nullptr, values, 1, ',', '"'), Outcome::kDone);
    const size_t headerValues = static_cast<size_t>(values.count());
    size_t most = 0;
    std::string asWritten, next, refusal;
    ValueViews views;
    for (int32_t n = 1; n <= ix.lineCount; ++n) {
      LineEntry* e = LineIndexGet(ix, n);
      if (e->skip) continue;
      ReadLineAsWritten(ix, *e, asWritten);
      line = asWritten.substr(0, e->length);
      refusal.clear();
      bool open = false;
      Outcome status = splitDelimitedViews(line, &refusal, views, n, setup.separatorChar, setup.surroundChar,
                                           Charset::kPc, nullptr, asWritten, &open);
      // A record across lines: joined a line at a time until it ends.
      int32_t last = n;
      std::optional<RecordJoin> join;
      if (open) {
        join.emplace(asWritten, setup.separatorChar, setup.surroundChar, headerValues);
        for (int32_t m = n + 1; m <= ix.lineCount; ++m) {
          ReadLineAsWritten(ix, *LineIndexGet(ix, m), next);
          const RecordJoin::State state = join->add(next);
          if (state == RecordJoin::State::kOpen) continue;
          if (state == RecordJoin::State::kTaken) {
            status = Outcome::kDone;
            last = m;
            views = join->values();
          }
          break;
        }
      }
      if (status != Outcome::kDone) {
        std::fwrite(refusal.data(), 1, refusal.size(), log);
        mark(n, 1);
        continue;
      }
      if (!views.empty() && !views[0].empty() && views[0][0] == static_cast<char>(setup.commentChar))
        mark(n, 1);
      else most = std::max(most, views.size());
      for (int32_t k = n + 1; k <= last; ++k) mark(k, kJoinedLine);
      n = last;
    }
    o.fieldCount = static_cast<uint16_t>(most);
  }
  const int fields = lastMatchedTarget(setup);
  CutValues cut;
  for (int32_t n = 1; n <= ix.lineCount; ++n) {
    LineEntry* e = LineIndexGet(ix, n);
    if (n == setup.headerRecord || e->skip) continue;
    if (delimited) ReadRecordText(ix, n, line);
    else ReadLineText(ix, *e, &line);
    if (delimited) {
      splitDelimitedLine(line, log, values, n, setup.separatorChar, setup.surroundChar,
                         files.lineIndex.charset, &cut);
    } else {
      if (!line.empty() && line[0] == static_cast<char>(setup.commentChar)) continue;
      cutColumnarLine(line, values, setup.columnList, files.lineIndex.charset, &cut);
      if (values.empty()) continue;
    }
    EXPECT_TRUE(writeOutputRecord(*files.io, ParseContext{files.nameTables(), files.runDate}, setup, out, log,
                                  record, values, fields, n, &cut)
                    .ok());
  }
  o.code = 0;
  o.import = readAndClose(out);
  o.log = readAndClose(log);
  return o;
}

TEST(ParallelConversion, EveryThreadCountGivesTheLineByLineBytes) {
  struct Case {
    const char* name;
    bool delimited;
    unsigned seed;
    int lines;
  };
  // Sizes around the batch size, and many batches.
  const Case cases[] = {
      {"delimited, a few lines", true, 1, 12},    {"delimited UTF-8, many batches", true, 5, 3000},
      {"delimited, many batches", true, 2, 9000}, {"columnar, a few lines", false, 3, 12},
      {"columnar, many batches", false, 4, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool utf8 = std::string(c.name).find("UTF-8") != std::string::npos;
    const std::string content =
        c.delimited ? delimitedInput(c.seed, c.lines, utf8, true) : columnarInput(c.seed, c.lines);
    const Outputs expected = runLineByLine(content, c.delimited);
    ASSERT_FALSE(expected.import.empty());
    if (c.delimited) {
      ASSERT_NE(expected.log, "");
    }
    if (utf8) {
      // Cut by characters: only the value of 101 loses one.
      EXPECT_NE(expected.log.find("line: 8, field 1 (FIELD_1)\n"), std::string::npos);
      EXPECT_EQ(expected.log.find("line: 8, field 2 (FIELD_2)\n"), std::string::npos);
    }
    for (int threads : {1, 2, 4, 8}) {
      SCOPED_TRACE(threads);
      const Outputs got = runPipeline(content, c.delimited, threads);
      EXPECT_EQ(got.code, 0);
      EXPECT_EQ(got.fieldCount, expected.fieldCount);
      EXPECT_TRUE(got.import == expected.import) << "import files differ";
      EXPECT_EQ(got.log, expected.log);
    }
  }
}

// Records across lines only, long enough that the batches of the pass and of
// the conversion end inside them, on every thread count up to the machine's
// cores.
TEST(ParallelConversion, RecordsAcrossBatchEdgesOnEveryThreadCount) {
  std::mt19937 rng(7);
  std::string content = "\"NAME\",\"ADDRESS\",\"CSZ\",\"PHONE\",\"DOB\",\"NOTE\",\"ID\"\r\n";
  for (int i = 0; i < 3000; ++i) {
    std::string r = recordAcrossLines(rng, 1 + i % 3);
    // Long lines: the span fills before a batch has its most lines.
    content += r.insert(1, std::string(60 + i % 50, 'x'));
  }
  const Outputs expected = runLineByLine(content, true);
  ASSERT_EQ(std::count(expected.import.begin(), expected.import.end(), '\n'), 3000);
  EXPECT_EQ(expected.log.find("(Line ignored)"), std::string::npos);  // only the names' cuts
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int threads = 1; threads <= cores; ++threads) {
    SCOPED_TRACE(threads);
    const Outputs got = runPipeline(content, true, threads);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.fieldCount, expected.fieldCount);
    EXPECT_TRUE(got.import == expected.import) << "import files differ";
    EXPECT_EQ(got.log, expected.log);
  }
}

// A child process whose files may not grow beyond `limit` bytes converts on
// at most `threads` threads; its exit code is the conversion's.
int convertWithFileLimit(const std::string& content, int threads, rlim_t limit,
                         const std::filesystem::path& logPath) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    tbb::global_control control(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
    EngineInput fx(content);
    RunFiles& files = fx.st.files;
    ConversionSetup& setup = fx.st.setup;
    buildFreshMatchups(setup.matchupList);
    setup.matchupList.itemAt(1)->inputFieldNumber = 1;
    setup.inputFieldList.append(InputField{});
    setup.separatorChar = ',';
    setup.surroundChar = '"';
    FILE* log = std::fopen(logPath.c_str(), "wb");
    files.outputPath = (fx.dir / "out.txt").string();
    files.outputStream = std::fopen(files.outputPath.c_str(), "wb");
    rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(99);
    QuietProgress quiet;
    NeverCancelled goOn;
    Result r = convertInput(files, setup, files.outputStream, log, quiet, goOn);
    std::fflush(log);
    const bool removed = !std::filesystem::exists(files.outputPath);
    ::_exit(removed ? exitCode(r.outcome) : 98);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

TEST(ParallelConversion, AFullDiskNamesTheSameRecordOnEveryThreadCount) {
  // 9-byte records ("A000001" CR LF) past the writer's first blocks; a
  // refused line now and then logs before and after the one cut short.
  std::string content;
  char line[16];
  for (int i = 1; i <= 300000; ++i) {
    std::snprintf(line, sizeof line, i % 1000 == 0 ? "\"B%06d\r\n" : "A%06d\r\n", i);
    content += line;
  }
  const int fullRecords = 250000 - 250;  // records before line 250001, the bad lines give none
  std::string expected;
  for (int i = 1000; i <= 250000; i += 1000)
    expected += "Unmatched delimiters in line: " + std::to_string(i) + " - line follows:\n  \"B" +
                std::string(6 - std::to_string(i).size(), '0') + std::to_string(i) + "\n  (Line ignored)\n";
  expected += "Output disk became full at record 250001";

  const auto dir =
      std::filesystem::temp_directory_path() / ("asciiconv-diskfull-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The disk full right after a record, or inside the next one.
  for (rlim_t into : {0, 4}) {
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << into << " bytes in");
      const auto logPath = dir / ("log" + std::to_string(threads) + ".txt");
      EXPECT_EQ(convertWithFileLimit(content, threads, static_cast<rlim_t>(fullRecords) * 9 + into, logPath),
                12);
      EXPECT_EQ(readFile(logPath), expected);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ac
