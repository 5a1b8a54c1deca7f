// The .ods reader over content.xml written in the test: tables in order with
// their visibility, repeats expanded, text as written, values by their type.
#include <gtest/gtest.h>

#include "engine/lines/readers/ods_workbook.h"
#include "engine/lines/readers/workbook.h"
#include "test_workbooks.h"

namespace ac {
namespace {

using testing::WorkbookFile;
using Rows = std::vector<std::string>;

// Wraps styles and tables in a whole content.xml. The `number` prefix is not declared here, so a
// test that uses number styles has to add it.
std::string content(const std::string& styles, const std::string& tables) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0">
<office:automatic-styles>)" +
         styles + R"(</office:automatic-styles>
<office:body><office:spreadsheet>)" +
         tables + "</office:spreadsheet></office:body></office:document-content>";
}

void writeOds(WorkbookFile& file, const std::string& xml) {
  // The mimetype entry is what makes the archive count as a spreadsheet; content.xml alone would
  // not.
  testing::writeZip(file.path(), {{"mimetype", kOdsMimeType}, {"content.xml", xml}});
}

TEST(OdsWorkbook, TablesInOrderWithTheirVisibility) {
  WorkbookFile file;
  // Three ways to give visibility: a style that shows the table, one that hides it, and no style
  // at all, which leaves the table visible.
  writeOds(file, content(R"(<style:style style:name="ta1" style:family="table"><style:table-properties table:display="true"/></style:style>
<style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>)",
                         R"(<table:table table:name="Contacts" table:style-name="ta1"/>
<table:table table:name="Hidden" table:style-name="ta2"><table:table-row><table:table-cell office:value-type="string"><text:p>h</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="Orders"><table:table-row><table:table-cell office:value-type="string"><text:p>o</text:p></table:table-cell></table:table-row></table:table>)"));
  ASSERT_EQ(file.probe(), InputFormat::kOds);
  std::unique_ptr<Workbook> book;
  const Result r = file.open(book);
  // The reason goes into the message because the sheet checks below cannot run without a workbook.
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(book->format(), InputFormat::kOds);
  // The count is asserted first, as the lines below index the list up to 2.
  ASSERT_EQ(book->sheets().size(), 3u);
  EXPECT_EQ(book->sheets()[0].name, "Contacts");
  EXPECT_TRUE(book->sheets()[0].visible);
  EXPECT_EQ(book->sheets()[1].name, "Hidden");
  EXPECT_FALSE(book->sheets()[1].visible);
  EXPECT_TRUE(book->sheets()[2].visible);
  // Rows come back as text, "number: cells joined by |". The first table has none, so its list is
  // empty, yet it still holds its place in the sheet order. Reading three sheets from one workbook
  // also shows that a read does not use it up.
  EXPECT_EQ(file.rows(*book, 0), Rows{});
  // A hidden table is marked as such but can be read like any other.
  EXPECT_EQ(file.rows(*book, 1), Rows{"1: h"});
  EXPECT_EQ(file.rows(*book, 2), Rows{"1: o"});
}

// One table to read: the XML that goes inside it and the rows expected, in the "number: cell|cell"
// form.
struct Table {
  const char* name;
  std::string rows;
  Rows want;
};

// The pieces are joined as adjacent string literals, so all three arguments must be literals
// themselves. Extra attributes, such as a value or a repeat count, go in the second.
#define CELL(type, attrs, text) \
  "<table:table-cell office:value-type=\"" type "\" " attrs "><text:p>" text "</text:p></table:table-cell>"

TEST(OdsWorkbook, CellsAsTheSheetShowsThem) {
  // In the repeats case, two empty cells and two of "x" give "||x|x" for rows 1 and 2, and the
  // 16,000 empty cells after them vanish. Three empty rows then take the numbers 3 to 5, so the 7
  // stands in row 6. The 1,048,000 empty rows at the end give nothing. In the first case the shown
  // texts differ from the values on purpose, so a reader that took the text would fail.
  const Table cases[] = {
      {"values by their type, not their shown text",
       "<table:table-row>" CELL("float", "office:value=\"1234.5\"", "1.234,50")
           CELL("percentage", "office:value=\"0.25\"", "25%") CELL("currency", "office:value=\"-3\"", "($3.00)")
               CELL("date", "office:date-value=\"1962-03-14\"", "14/03/62")
                   CELL("date", "office:date-value=\"1962-03-14T14:30:00\"", "x")
                       CELL("time", "office:time-value=\"PT09H05M00S\"", "9:05 AM")
                           CELL("boolean", "office:boolean-value=\"true\"", "VRAI")
                               CELL("boolean", "office:boolean-value=\"false\"", "FAUX") "</table:table-row>",
       {"1: 1234.5|0.25|-3|1962-03-14|1962-03-14 14:30|09:05|TRUE|FALSE"}},
      {"text as written: blanks, tabs, line breaks, spans, several paragraphs",
       "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"3\"/>b<text:s/>c"
       "<text:tab/>d<text:line-break/>e <text:span>bold</text:span></text:p><text:p>second</text:p>"
       "</table:table-cell></table:table-row>",
       {"1: a   b c\td\ne bold\nsecond"}},
      {"repeated cells and rows expanded; the empty runs at the end dropped",
       "<table:table-row table:number-rows-repeated=\"2\">"
       "<table:table-cell table:number-columns-repeated=\"2\"/>" CELL("string", "table:number-columns-repeated=\"2\"", "x")
       "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
       "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
       "<table:table-row>" CELL("float", "office:value=\"7\"", "7") "</table:table-row>"
       "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>",
       {"1: ||x|x", "2: ||x|x", "6: 7"}},
      {"covered cells of a merge are empty, annotations no part of the value",
       "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\">"
       "<office:annotation><text:p>a note</text:p></office:annotation><text:p>Merged</text:p></table:table-cell>"
       "<table:covered-table-cell office:value-type=\"string\"><text:p>hidden</text:p></table:covered-table-cell>" CELL(
           "string", "", "after") "</table:table-row>",
       {"1: Merged||after"}},
      {"rows inside header and group elements",
       "<table:table-header-rows><table:table-row>" CELL("string", "", "Head") "</table:table-row></table:table-header-rows>"
       "<table:table-row-group><table:table-row table:visibility=\"collapse\">" CELL("string", "", "grouped")
       "</table:table-row></table:table-row-group>",
       {"1: Head", "2: grouped"}},
  };
  for (const Table& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbookFile file;
    // No styles are given, so floats in these cases come out in the general form.
    writeOds(file, content("", "<table:table table:name=\"T\">" + c.rows + "</table:table>"));
    std::unique_ptr<Workbook> book;
    const Result opened = file.open(book);
    ASSERT_TRUE(opened.ok()) << opened.reason;
    // Filled in by the read, so that a failure halfway is told apart from a table that merely has
    // fewer rows.
    Result read;
    EXPECT_EQ(file.rows(*book, 0, &read), c.want);
    EXPECT_TRUE(read.ok()) << read.reason;
  }
}

// A float shows as its cell's number style shows it, when that style is
// made of digits and text: named by the cell, its row or its column, or
// through the cell style's parent; in content.xml or styles.xml.
TEST(OdsWorkbook, FloatsByTheirNumberStyle) {
  // N_ZIP requires five digits, which makes its code 00000. N_PHONE has a condition that sends
  // values up to 9999999 to N_LOCAL, a style without an area code. The condition's "<" is written
  // as an entity because it stands in an XML attribute. ce_child has no number style of its own,
  // just a parent that this part does not define.
  const std::string numberStyles =
      R"(<number:number-style style:name="N_ZIP"><number:number number:decimal-places="0" number:min-integer-digits="5"/></number:number-style>
<number:number-style style:name="N_LOCAL"><number:number number:decimal-places="0" number:min-integer-digits="0"><number:embedded-text number:position="4">-</number:embedded-text></number:number></number:number-style>
<number:number-style style:name="N_PHONE"><number:text>(</number:text><number:number number:decimal-places="0" number:min-integer-digits="0"><number:embedded-text number:position="7">) </number:embedded-text><number:embedded-text number:position="4">-</number:embedded-text></number:number>
<style:map style:condition="value()&lt;=9999999" style:apply-style-name="N_LOCAL"/></number:number-style>
<number:number-style style:name="N_AMOUNT"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<number:percentage-style style:name="N_PCT"><number:number number:decimal-places="0" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
<style:style style:name="ce_zip" style:family="table-cell" style:data-style-name="N_ZIP"/>
<style:style style:name="ce_phone" style:family="table-cell" style:data-style-name="N_PHONE"/>
<style:style style:name="ce_amount" style:family="table-cell" style:data-style-name="N_AMOUNT"/>
<style:style style:name="ce_pct" style:family="table-cell" style:data-style-name="N_PCT"/>
<style:style style:name="ce_child" style:family="table-cell" style:parent-style-name="Common"/>)";
  // The styles.xml side: Common, the parent of ce_child, brings a style of at least three digits,
  // so a 7 becomes 007 through both files.
  const std::string common =
      R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"><office:styles>
<number:number-style style:name="N_COMMON"><number:number number:decimal-places="0" number:min-integer-digits="3"/></number:number-style>
<style:style style:name="Common" style:family="table-cell" style:data-style-name="N_COMMON"/>
</office:styles></office:document-styles>)";
  // An empty style leaves the attribute out, so that the row's or the column's default applies.
  // The paragraph says "shown" so that a reader falling back to the cell's text would be noticed.
  auto fl = [](const char* value, const char* style) {
    return std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + value + "\"" +
           (*style ? std::string(" table:style-name=\"") + style + "\"" : "") + "><text:p>shown</text:p></table:table-cell>";
  };
  // The first two columns name no style and the third names ce_zip, so in the second row just the
  // 3 is padded. The third row names ce_zip itself, which reaches its first cell although that
  // column has no style.
  const std::string tables =
      "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>"
      "<table:table-column table:default-cell-style-name=\"ce_zip\"/>"
      "<table:table-row>" + fl("2108", "ce_zip") + fl("6175550100", "ce_phone") + fl("5550100", "ce_phone") +
      fl("1234567.891", "ce_amount") + fl("7", "ce_child") + "</table:table-row>"
      "<table:table-row>" + fl("1", "") + fl("2", "") + fl("3", "") + "</table:table-row>"
      "<table:table-row table:default-cell-style-name=\"ce_zip\">" + fl("42", "") +
      "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\" table:style-name=\"ce_pct\"/>"
      "</table:table-row></table:table>";
  std::string xml = content(numberStyles, tables);
  // Replacing zero characters inserts the missing namespace declaration in front of the text one,
  // without which the `number` prefix would be unbound.
  xml.replace(xml.find("xmlns:text="), 0, "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" ");
  WorkbookFile file;
  testing::writeZip(file.path(), {{"mimetype", kOdsMimeType}, {"styles.xml", common}, {"content.xml", xml}});
  std::unique_ptr<Workbook> book;
  const Result opened = file.open(book);
  ASSERT_TRUE(opened.ok()) << opened.reason;
  Result read;
  // 6175550100 is above 9999999 and takes the long form with the area code; 5550100 falls under
  // the condition and takes the short one. The grouped amount is expected in full, with neither
  // separators nor rounding, and the percentage as its plain value, whatever its style says.
  EXPECT_EQ(file.rows(*book, 0, &read), (Rows{
                                            "1: 02108|(617) 555-0100|555-0100|1234567.891|007",
                                            "2: 1|2|00003",
                                            "3: 00042|0.25",
                                        }));
  EXPECT_TRUE(read.ok()) << read.reason;
}

// Well-formed but nested as no writer nests it: a number inside an embedded
// text of another. Its style is read as best it can be, never past its texts.
TEST(OdsWorkbook, ANumberInsideAnEmbeddedText) {
  // The inner number starts while the embedded text of the outer one is still open. It clears the
  // list of texts and closes that text, so the "x" after it belongs to nothing and is dropped. The
  // code comes from the inner number alone, with its three digits: 000.
  const std::string numberStyles =
      R"(<number:number-style style:name="N_ODD"><number:number number:min-integer-digits="2">
<number:embedded-text number:position="1"><number:number number:min-integer-digits="3">-</number:number>x</number:embedded-text>
</number:number></number:number-style>
<style:style style:name="ce_odd" style:family="table-cell" style:data-style-name="N_ODD"/>)";
  const std::string tables =
      "<table:table table:name=\"T\"><table:table-row><table:table-cell office:value-type=\"float\" "
      "office:value=\"5\" table:style-name=\"ce_odd\"><text:p>5</text:p></table:table-cell></table:table-row>"
      "</table:table>";
  std::string xml = content(numberStyles, tables);
  // The same insertion as in the test above, for the same prefix.
  xml.replace(xml.find("xmlns:text="), 0, "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" ");
  WorkbookFile file;
  testing::writeZip(file.path(), {{"mimetype", kOdsMimeType}, {"content.xml", xml}});
  std::unique_ptr<Workbook> book;
  const Result opened = file.open(book);
  ASSERT_TRUE(opened.ok()) << opened.reason;
  Result read;
  const Rows rows = file.rows(*book, 0, &read);
  // The check stops at one row and a good result, and leaves the cell's text open, as no
  // particular reading of such a style is promised.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(read.ok()) << read.reason;
}

#undef CELL

}  // namespace
}  // namespace ac
