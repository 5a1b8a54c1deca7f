// Workbooks through asciiconv-batch: an .xlsx written here with libxlsxwriter
// converts to the same import file and log as a CSV of the values the sheet
// shows, written by hand; a workbook that cannot be read, a sheet that is not
// there or a columnar template ends with 8 and touches nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "batch/test_monthly_template.h"
#include "batch/test_saved_template.h"
#include "engine/core/outcome.h"
#include "engine/core/records.h"
#include "engine/lines/readers/sheet_text.h"
#include "engine/lines/readers/test_workbooks.h"
#include "engine/run/job.h"
#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/pty_session.h"
#include "testing/samples.h"
#include "testing/failing_io.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::BatchRan;
using testing::readFile;
using testing::saveTemplate;
using testing::writeFile;

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

const std::string kEarlierImport = "an earlier import\r\n";
const std::string kEarlierLog = "an earlier log\r\n";

// A workbook written with libxlsxwriter; `fill` adds its sheets.
void writeXlsx(const std::string& path, const std::function<void(lxw_workbook*)>& fill,
               bool constantMemory = false) {
  lxw_workbook_options options{};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;  // inline strings, not shared ones
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  ASSERT_NE(book, nullptr);
  fill(book);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

lxw_format* numberFormat(lxw_workbook* book, const char* pattern) {
  lxw_format* f = workbook_add_format(book);
  format_set_num_format(f, pattern);
  return f;
}

lxw_format* builtInFormat(lxw_workbook* book, uint8_t index) {
  lxw_format* f = workbook_add_format(book);
  format_set_num_format_index(f, index);
  return f;
}

void writeRow(lxw_worksheet* sheet, lxw_row_t row, const std::vector<const char*>& texts) {
  for (size_t c = 0; c < texts.size(); ++c)
    worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), texts[c], nullptr);
}

// The contact list: every kind of cell a spreadsheet user's export holds.
const std::vector<const char*> kHeader = {"Name", "First", "Street", "ZIP", "Phone",
                                          "Born", "Joined", "Member", "Score", "Note"};

void fillContacts(lxw_workbook* book, lxw_worksheet* sheet) {
  lxw_format* zip = numberFormat(book, "00000");
  lxw_format* phone = numberFormat(book, "[<=9999999]###-####;(###) ###-####");
  lxw_format* date = builtInFormat(book, 14);  // m/d/yyyy as the locale shows it
  lxw_format* dateTime = numberFormat(book, "yyyy-mm-dd hh:mm");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  writeRow(sheet, 0, kHeader);

  writeRow(sheet, 1, {"M\xC3\xBCller", "Zo\xC3\xAB", "1 Elm St\nApt 2"});
  worksheet_write_number(sheet, 1, 3, 2108, zip);
  worksheet_write_number(sheet, 1, 4, 6175550100, phone);
  lxw_datetime born{1985, 3, 7, 0, 0, 0};
  worksheet_write_datetime(sheet, 1, 5, &born, date);
  lxw_datetime joined{2020, 1, 2, 14, 30, 0};
  worksheet_write_datetime(sheet, 1, 6, &joined, dateTime);
  worksheet_write_boolean(sheet, 1, 7, 1, nullptr);
  worksheet_write_formula_num(sheet, 1, 8, "=40+2", nullptr, 42);
  lxw_rich_string_tuple plain{nullptr, const_cast<char*>("Hello ")}, strong{bold, const_cast<char*>("World")};
  lxw_rich_string_tuple* rich[] = {&plain, &strong, nullptr};
  worksheet_write_rich_string(sheet, 1, 9, rich, nullptr);

  writeRow(sheet, 2, {"Do\xC3\xB1" "a", "Ana", "2 Oak\r\nSuite \"B\""});
  worksheet_write_number(sheet, 2, 3, 90210, zip);
  worksheet_write_number(sheet, 2, 4, 5550100, phone);
  lxw_datetime bornAt{1990, 12, 31, 8, 15, 0};
  worksheet_write_datetime(sheet, 2, 5, &bornAt, dateTime);
  lxw_datetime joinedOn{2021, 6, 30, 0, 0, 0};
  worksheet_write_datetime(sheet, 2, 6, &joinedOn, dateTime);
  worksheet_write_boolean(sheet, 2, 7, 0, nullptr);
  worksheet_write_number(sheet, 2, 8, 0.1 + 0.2, nullptr);
  worksheet_write_formula_str(sheet, 2, 9, "=\"x\"&\"y\"", nullptr, "xy");

  // A merged range holds its value in its first cell only.
  worksheet_merge_range(sheet, 3, 0, 3, 2, "Merged", nullptr);
  worksheet_write_number(sheet, 3, 3, 501, zip);
  worksheet_write_number(sheet, 3, 8, 123456789012345678.0, nullptr);
}

// What a spreadsheet user means by that sheet, as a hand-written CSV.
const std::string kContactsCsv =
    "Name,First,Street,ZIP,Phone,Born,Joined,Member,Score,Note\r\n"
    "M\xC3\xBCller,Zo\xC3\xAB,1 Elm St Apt 2,02108,(617) 555-0100,1985-03-07,2020-01-02 14:30,TRUE,42,Hello World\r\n"
    "Do\xC3\xB1" "a,Ana,\"2 Oak Suite \"\"B\"\"\",90210,555-0100,1990-12-31 08:15,2021-06-30,FALSE,0.3,xy\r\n"
    "Merged,,,00501,,,,,123456789012346000\r\n";

const testing::Saved kContactsTemplate = {
    .names = {"Name", "First", "Street", "ZIP", "Phone", "Born", "Joined", "Member", "Score", "Note"},
    .matches = {{target::kLastName, 1},
                {target::kFirstName, 2},
                {target::kAddress1, 3},
                {target::kZip, 4},
                {target::kPhone, 5},
                {target::kDateOfBirth, 6},
                {target::kComment1, 7},
                {target::kComment2, 8},
                {target::kComment3, 9},
                {target::kComment4, 10}},
    .savedOn = 10,
    .formats = {{6, 1}},
};

class BatchWorkbook : public ::testing::Test {
 protected:
  BatchWorkbook() : scratch("batch-workbook-" + testing::currentTestName()) {
    scratch.useExampleTables();
    saveTemplate(scratch.dir.string(), "Contacts", kContactsTemplate);
    saveTemplate(scratch.dir.string(), "Names",
                 {.names = {"Name", "First"}, .matches = {{target::kLastName, 1}, {target::kFirstName, 2}},
                  .savedOn = 2});
  }

  // The run over the input file `name` of the scratch folder, the output and
  // the log holding an earlier run's.
  BatchRan run(const std::string& name, std::vector<std::string> args) {
    scratch.lines[0] = scratch.path(name);
    scratch.writeParams();
    writeFile(scratch.dir / "out.txt", kEarlierImport);
    writeFile(scratch.dir / "log.txt", kEarlierLog);
    args.insert(args.begin(), {"--quiet", scratch.path("PARAMS.TXT")});
    return testing::runBatchIn(scratch, args);
  }
  std::string output() const { return readFile(scratch.dir / "out.txt"); }
  std::string log() const { return readFile(scratch.dir / "log.txt"); }

  // The CSV's import file and log with template `name`, then the
  // workbook's run (with `args`) held to them.
  // With `screensToo` the full-screen program converts the workbook with the
  // first saved template too.
  void expectSameAsCsv(const std::string& csv, const std::string& workbook, std::vector<std::string> args,
                       const char* name, const std::string& mustHold, bool screensToo = false) {
    writeFile(scratch.dir / "values.csv", csv);
    const BatchRan fromCsv = run("values.csv", {name});
    ASSERT_EQ(fromCsv.code, 0) << fromCsv.err;
    const std::string csvImport = output(), csvLog = log();
    EXPECT_NE(csvImport.find(mustHold), std::string::npos) << csvImport;

    args.push_back(name);
    const BatchRan fromBook = run(workbook, args);
    EXPECT_EQ(fromBook.code, 0) << fromBook.err;
    EXPECT_EQ(fromBook.err, "");
    EXPECT_EQ(output(), csvImport);
    EXPECT_EQ(log(), csvLog);
    EXPECT_FALSE(scratch.spillFileLeft());
    if (screensToo) {
      // The full-screen program: Saved Template, the first one, the form and
      // the matchup screen accepted.
      writeFile(scratch.dir / "out.txt", kEarlierImport);
      writeFile(scratch.dir / "log.txt", kEarlierLog);
      using namespace key;
      VirtualConsole con;
      con.pushKeys({kUp, kEnter, kEnter, kCtrlEnter, kCtrlEnter});
      EXPECT_EQ(scratch.run(con), 0);
      EXPECT_EQ(con.keysLeft(), 0u);
      EXPECT_EQ(output(), csvImport);
      EXPECT_EQ(log(), csvLog);
      EXPECT_FALSE(scratch.spillFileLeft());
    }
  }

  void expectFixtureAsItsCsv(const char* name);

  testing::ScratchRun scratch;
};

TEST_F(BatchWorkbook, CellsConvertAsTheSameValuesInACsv) {
  for (bool inlineStrings : {false, true}) {
    SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
    // The name says nothing: the program looks inside.
    writeXlsx(scratch.path("contacts.dat"),
              [](lxw_workbook* book) { fillContacts(book, workbook_add_worksheet(book, "Contacts")); },
              inlineStrings);
    expectSameAsCsv(kContactsCsv, "contacts.dat", {}, "Contacts", "02108", true);
  }
}

// The committed fixture `name` (beside the CSV of the text its sheet is read
// as) converts as that CSV, with a template of the CSV's header: the parsed
// fields to their targets, the rest to comments.
void BatchWorkbook::expectFixtureAsItsCsv(const char* name) {
  const fs::path book = fs::path(ASCIICONV_SOURCE_DIR) / "src/engine/lines/readers/fixtures" / name;
  const std::string csv = readFile(fs::path(book).replace_extension(".csv"));
  fs::copy_file(book, scratch.dir / name, fs::copy_options::overwrite_existing);
  const std::pair<const char*, int> parsed[] = {{"NAME", target::kLastName}, {"ADDRESS", target::kAddress1},
                                                {"ZIP", target::kZip},       {"PHONE", target::kPhone},
                                                {"BIRTH DATE", target::kDateOfBirth}};
  testing::Saved t;
  const std::string header = csv.substr(3, csv.find("\r\n") - 3);  // after the byte-order mark
  size_t comment = 0;
  for (size_t at = 0; at < header.size();) {
    const size_t end = std::min(header.find(',', at), header.size());
    const std::string field = header.substr(at + 1, end - at - 2);  // within its quotes
    t.names.push_back(field);
    const int n = static_cast<int>(t.names.size());
    int to = 0;
    for (auto [fieldName, targetNumber] : parsed)
      if (field == fieldName) to = targetNumber;
    if (to == 0) to = target::kComments[comment++];
    t.matches.push_back({to, n});
    if (to == target::kDateOfBirth) t.formats.push_back({n, 1});
    at = end + 1;
  }
  t.savedOn = static_cast<uint16_t>(t.names.size());
  const std::string templateName = std::string("Fixture ") + name;
  saveTemplate(scratch.dir.string(), templateName.c_str(), t);
  expectSameAsCsv(csv, name, {}, templateName.c_str(), "02108");
}

TEST_F(BatchWorkbook, CommittedFixturesConvertAsTheirCsv) {
  for (const char* name : {"mailing_1904.xlsx", "mailing_ods.ods", "mailing_xls.xls"}) {
    SCOPED_TRACE(name);
    expectFixtureAsItsCsv(name);
  }
}

// Several sheets: the first visible one with data is read unless --sheet
// names another, by its name (UTF-8 as typed) or its number.
TEST_F(BatchWorkbook, TheSheetReadIsTheFirstWithDataOrTheOneNamed) {
  writeXlsx(scratch.path("book.xlsx"), [](lxw_workbook* book) {
    workbook_add_worksheet(book, "Empty");
    lxw_worksheet* hidden = workbook_add_worksheet(book, "Hidden");
    writeRow(hidden, 0, kHeader);
    writeRow(hidden, 1, {"Hidden"});
    worksheet_hide(hidden);
    lxw_worksheet* contacts = workbook_add_worksheet(book, "Contacts");
    writeRow(contacts, 0, kHeader);
    writeRow(contacts, 2, {"Smith", "Al"});  // row 2 missing: an empty line, as a CSV's
    lxw_worksheet* other = workbook_add_worksheet(book, "Adressen f\xC3\xBCr Do\xC3\xB1" "a");
    writeRow(other, 0, kHeader);
    writeRow(other, 1, {"Jones", "Bea"});
  });
  expectSameAsCsv("Name,First\r\n\r\nSmith,Al\r\n", "book.xlsx", {}, "Names", "Smith");
  const std::string utf8Name = "Adressen f\xC3\xBCr Do\xC3\xB1" "a";
  expectSameAsCsv("Name,First\r\nJones,Bea\r\n", "book.xlsx", {"--sheet", utf8Name}, "Names", "Jones");
  expectSameAsCsv("Name,First\r\nJones,Bea\r\n", "book.xlsx", {"--sheet", "4"}, "Names", "Jones");
  expectSameAsCsv("Name,First\r\nHidden\r\n", "book.xlsx", {"--sheet", "Hidden"}, "Names", "Hidden");

  const BatchRan unknown = run("book.xlsx", {"--sheet", "Orders", "Names"});
  EXPECT_EQ(unknown.code, 8);
  EXPECT_TRUE(endsWith(unknown.err, ": the workbook has no sheet 'Orders'; it has: Empty, Hidden, Contacts, " +
                                        utf8Name + " (exit code 8)\n"))
      << unknown.err;
  EXPECT_EQ(output(), kEarlierImport);
  EXPECT_EQ(log(), kEarlierLog);
  EXPECT_FALSE(scratch.spillFileLeft());

  // The empty sheet is an empty file, as an empty CSV is.
  const BatchRan empty = run("book.xlsx", {"--sheet", "1", "Names"});
  EXPECT_EQ(empty.code, 8);
  EXPECT_TRUE(endsWith(empty.err, ": Input File is Empty (exit code 8)\n"))
      << empty.err;
  EXPECT_FALSE(scratch.spillFileLeft());
}

// What the batch program refuses on a workbook, before the output and the
// log are touched, leaving nothing in the work directory.
TEST_F(BatchWorkbook, RefusalsTouchNothing) {
  saveTemplate(scratch.dir.string(), "Columns",
               {.kind = 'C', .names = {"Name"}, .matches = {{target::kLastName, 1}}, .columns = {{1, 10}}});
  writeXlsx(scratch.path("book.xlsx"), [](lxw_workbook* book) {
    lxw_worksheet* orders = workbook_add_worksheet(book, "Orders");
    writeRow(orders, 0, {"Order", "Amount"});
    lxw_worksheet* contacts = workbook_add_worksheet(book, "Contacts");
    writeRow(contacts, 0, kHeader);
  });
  writeFile(scratch.dir / "values.csv", "Name,First\r\nSmith,Al\r\n");
  struct Refusal {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Refusal refusals[] = {
      {"a columnar template", "book.xlsx", {"--sheet", "Contacts", "Columns"}, 8,
       ": the template is columnar; a workbook is read as a delimited file (exit code 8)\n"},
      {"a template of another sheet", "book.xlsx", {"Names"}, 8,
       "asciiconv-batch: the template does not fit the file: field 1 is 'Order' in the file and 'Name' in the "
       "template (is it on another sheet? --sheet) (exit code 8)\n"},
      {"--sheet on a text file", "values.csv", {"--sheet", "1", "Names"}, 4,
       ": --sheet names a sheet of a workbook; the input file " + scratch.path("values.csv") +
           " is read as text (exit code 4)\n"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const BatchRan ran = run(r.input, r.args);
    EXPECT_EQ(ran.code, r.code);
    EXPECT_TRUE(endsWith(ran.err, r.err)) << ran.err;
    EXPECT_EQ(output(), kEarlierImport);
    EXPECT_EQ(log(), kEarlierLog);
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// The workbook is the input file still once its text is read: the output
// and the log may not be it.
TEST_F(BatchWorkbook, TheWorkbookIsNeverTheOutputOrTheLog) {
  writeXlsx(scratch.path("book.xlsx"), [](lxw_workbook* book) {
    writeRow(workbook_add_worksheet(book, "Contacts"), 0, {"Name", "First"});
  });
  const std::string before = readFile(scratch.dir / "book.xlsx");
  const std::vector<std::string> lines = scratch.lines;
  struct Clash {
    size_t line;  // of the parameter file
    int code;
  };
  for (const Clash& c : {Clash{2, 12}, Clash{3, 13}}) {
    SCOPED_TRACE(c.line);
    scratch.lines = lines;
    scratch.lines[0] = scratch.lines[c.line] = scratch.path("book.xlsx");
    scratch.writeParams();
    const BatchRan ran = testing::runBatchIn(scratch, {scratch.path("PARAMS.TXT"), "Names"});
    EXPECT_EQ(ran.code, c.code) << ran.err;
    EXPECT_NE(ran.err.find("the input file"), std::string::npos) << ran.err;
    EXPECT_TRUE(readFile(scratch.dir / "book.xlsx") == before) << "the workbook was written";
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// Damaged and hostile workbooks end with 8 and the reader's reason.
TEST_F(BatchWorkbook, BadWorkbooksEndWith8AndTouchNothing) {
  const std::string types =
      "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
  const std::string workbook =
      "<?xml version=\"1.0\"?>\n<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Contacts\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::string rels =
      "<?xml version=\"1.0\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
  auto sheetOf = [](const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
           "main\">\n<sheetData>" +
           rows + "</sheetData></worksheet>";
  };
  auto book = [&](const std::vector<std::pair<std::string, std::string>>& more) {
    std::vector<std::pair<std::string, std::string>> entries = {
        {"[Content_Types].xml", types}, {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}};
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
  };
  const std::string goodSheet = sheetOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>");
  testing::writeZip(scratch.path("good.xlsx"), book({{"xl/worksheets/sheet1.xml", goodSheet}}));
  const std::string good = readFile(scratch.dir / "good.xlsx");
  writeFile(scratch.dir / "cut.xlsx", good.substr(0, good.size() / 2));
  testing::writeZip(scratch.path("nosheet.xlsx"), book({}));
  testing::writeZip(scratch.path("malformed.xlsx"),
                    book({{"xl/worksheets/sheet1.xml", sheetOf("<row r=\"1\"><c></row>")}}));
  testing::writeZip(scratch.path("doctype.xlsx"),
                    book({{"xl/worksheets/sheet1.xml",
                           "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a \"aaaa\">]>\n" + goodSheet.substr(22)}}));
  testing::writeZip(scratch.path("archive.zip"), {{"notes.txt", "hello"}});

  struct Bad {
    const char* input;
    std::string reason;  // the start of it
  };
  const Bad bads[] = {
      {"cut.xlsx", "the "},
      {"nosheet.xlsx", "the workbook cannot be read: "},
      {"malformed.xlsx", "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml is not well-formed XML at line 3"},
      {"doctype.xlsx", "the workbook cannot be read: "},
      {"archive.zip", "the input file is an archive or a document, not a workbook this program reads"},
  };
  for (const Bad& b : bads) {
    SCOPED_TRACE(b.input);
    const BatchRan ran = run(b.input, {"Contacts"});
    EXPECT_EQ(ran.code, 8);
    EXPECT_NE(ran.err.find("): " + b.reason), std::string::npos) << ran.err;
    EXPECT_EQ(output(), kEarlierImport);
    EXPECT_EQ(log(), kEarlierLog);
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// Ended (ESC, a break signal) or out of room while the sheet's text is being
// written: the run stops there, before the output and the log are touched.
TEST_F(BatchWorkbook, EndedOrOutOfRoomWhileReadingLeavesNothing) {
  writeXlsx(scratch.path("big.xlsx"), [](lxw_workbook* book) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Contacts");
    writeRow(sheet, 0, {"Name", "First"});
    for (lxw_row_t r = 1; r <= 3000; ++r) writeRow(sheet, r, {"Smith", "Al"});
  });
  scratch.lines[0] = scratch.path("big.xlsx");
  scratch.writeParams();

  // Says stop once the workbook is being read.
  struct StopInStep : JobProgress {
    std::string step_;
    std::vector<std::string> steps;
    void step(const char* name) override { steps.push_back(step_ = name); }
    void advance(int32_t, int32_t) override {}
    bool cancelled() override { return step_ == "reading workbook"; }
  };
  struct Case {
    const char* name;
    bool stop;
    const char* failOp;
    Outcome outcome;
  };
  for (const Case& c : {Case{"ended", true, nullptr, Outcome::kCancelled},
                        Case{"no room", false, "write", Outcome::kLineIndexFailed},
                        Case{"no room at the end", false, "flush", Outcome::kLineIndexFailed}}) {
    SCOPED_TRACE(c.name);
    writeFile(scratch.dir / "out.txt", kEarlierImport);
    writeFile(scratch.dir / "log.txt", kEarlierLog);
    testing::FailingIo io;
    io.error = ENOSPC;
    if (c.failOp) {
      io.only = c.failOp;
      io.failAt = 1;
    }
    TemplateJob job;
    job.paramFile = scratch.path("PARAMS.TXT");
    job.templateName = "Names";
    job.io = &io;
    StopInStep progress;
    testing::QuietJob quiet;
    const Result r = runTemplateJob(job, c.stop ? static_cast<JobProgress&>(progress) : quiet);
    EXPECT_EQ(r.outcome, c.outcome) << r.reason;
    if (c.failOp) {
      EXPECT_EQ(r.reason, "the work directory is full: " + scratch.path("@TF00002.@PG"));
      EXPECT_EQ(io.failedOp, c.failOp);
    } else {
      EXPECT_EQ(progress.steps, std::vector<std::string>{"reading workbook"});
    }
    EXPECT_EQ(output(), kEarlierImport);
    EXPECT_EQ(log(), kEarlierLog);
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// A template saved through the screens on a workbook is a plain delimited
// one: the workbook and a CSV of the text its sheet is read as convert alike.
TEST_F(BatchWorkbook, ATemplateSavedOnAWorkbookConvertsItsCsv) {
  const fs::path book = fs::path(ASCIICONV_SOURCE_DIR) / "examples/mailing_list.xlsx";
  fs::copy_file(book, scratch.dir / "list.xlsx");
  scratch.lines[0] = scratch.path("list.xlsx");
  scratch.writeParams();
  {
    using namespace key;
    VirtualConsole con;
    con.pushKeys({kEnter, kCtrlEnter});  // Delimited File, the guessed header record taken
    for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
    con.pushKey(kCtrlEnter);
    con.pushText("From workbook");
    con.pushKey(kEnter);
    ASSERT_EQ(scratch.run(con), 0) << con.dump();
    EXPECT_EQ(con.keysLeft(), 0u) << con.dump();
  }
  const BatchRan listed = testing::runBatchIn(scratch, {"--list", scratch.path("PARAMS.TXT")});
  EXPECT_NE(listed.out.find("From workbook\tD\t6\t1\t,\n"), std::string::npos) << listed.out;

  // The sheet's text as the reader writes it, saved as a CSV.
  std::string csv;
  {
    testing::WorkbookFile file;
    writeFile(file.path(), readFile(book));
    std::unique_ptr<Workbook> opened;
    ASSERT_TRUE(file.open(opened).ok());
    FILE* text = std::tmpfile();
    QuietProgress quiet;
    NeverCancelled goOn;
    uint64_t rows = 0;
    ASSERT_TRUE(writeSheetText(*opened, 0, systemFileIo(), text, "text", quiet, goOn, rows).ok());
    std::rewind(text);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, text)) > 0;) csv.append(buf, n);
    std::fclose(text);
  }
  expectSameAsCsv(csv, "list.xlsx", {}, "From workbook", "Springfield");
}

// The workbook is watched while its text converts: changed under the
// conversion, the run fails as for a changed text file, no import file left.
TEST_F(BatchWorkbook, AWorkbookChangedUnderTheConversionFailsIt) {
  scratch.lines[0] = scratch.path("book.xlsx");
  scratch.writeParams();
  struct ChangeWhenConverting : testing::QuietJob {
    fs::path book;
    void step(const char* name) override {
      if (std::string(name) == "converting") std::ofstream(book, std::ios::app) << "more";
    }
  };
  for (bool separatePass : {false, true}) {
    SCOPED_TRACE(separatePass ? "the pass apart" : "one read");
    writeXlsx(scratch.path("book.xlsx"), [](lxw_workbook* book) {
      lxw_worksheet* sheet = workbook_add_worksheet(book, "Contacts");
      writeRow(sheet, 0, {"Name", "First"});
      writeRow(sheet, 1, {"Smith", "Al"});
    });
    TemplateJob job;
    job.paramFile = scratch.path("PARAMS.TXT");
    job.templateName = "Names";
    job.separatePass = separatePass;
    ChangeWhenConverting progress;
    progress.book = scratch.path("book.xlsx");
    const Result r = runTemplateJob(job, progress);
    EXPECT_EQ(r.outcome, Outcome::kInputChanged) << r.reason;
    EXPECT_FALSE(fs::exists(scratch.dir / "out.txt"));
    EXPECT_EQ(log(), "Input file changed at line 2");
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// On a terminal the progress line names the step; a signal while the sheet
// is read ends the run with 16, the output and the log untouched and the
// sheet's text gone.
TEST_F(BatchWorkbook, ProgressNamesTheReadAndASignalEndsIt) {
  writeXlsx(
      scratch.path("big.xlsx"),
      [](lxw_workbook* book) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Contacts");
        writeRow(sheet, 0, {"Name", "First"});
        for (lxw_row_t r = 1; r <= 300000; ++r) writeRow(sheet, r, {"Smith", "Al"});
      },
      true);
  scratch.lines[0] = scratch.path("big.xlsx");
  scratch.writeParams();
  writeFile(scratch.dir / "out.txt", kEarlierImport);
  writeFile(scratch.dir / "log.txt", kEarlierLog);
  testing::PtySession s(testing::kBatchProgram, {scratch.path("PARAMS.TXT"), "Names"});
  ASSERT_TRUE(s.started()) << s.startError();
  ASSERT_TRUE(s.waitForText("reading workbook", 60000)) << s.dump();
  ::kill(s.pid(), SIGTERM);
  const testing::ExitStatus e = s.waitExit(60000);
  EXPECT_TRUE(e.exited && e.code == 16) << testing::describe(e);
  EXPECT_EQ(output(), kEarlierImport);
  EXPECT_EQ(log(), kEarlierLog);
  EXPECT_FALSE(scratch.spillFileLeft());
}

}  // namespace
}  // namespace ac
