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
  testing::writeZip(file.path(), {{"mimetype", kOdsMimeType}, {"content.xml", xml}});
}

TEST(OdsWorkbook, TablesInOrderWithTheirVisibility) {
  WorkbookFile file;
  writeOds(file, content(R"(<style:style style:name="ta1" style:family="table"><style:table-properties table:display="true"/></style:style>
<style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>)",
                         R"(<table:table table:name="Contacts" table:style-name="ta1"/>
<table:table table:name="Hidden" table:style-name="ta2"><table:table-row><table:table-cell office:value-type="string"><text:p>h</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="Orders"><table:table-row><table:table-cell office:value-type="string"><text:p>o</text:p></table:table-cell></table:table-row></table:table>)"));
  ASSERT_EQ(file.probe(), InputFormat::kOds);
  std::unique_ptr<Workbook> book;
  const Result r = file.open(book);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(book->format(), InputFormat::kOds);
  ASSERT_EQ(book->sheets().size(), 3u);
  EXPECT_EQ(book->sheets()[0].name, "Contacts");
  EXPECT_TRUE(book->sheets()[0].visible);
  EXPECT_EQ(book->sheets()[1].name, "Hidden");
  EXPECT_FALSE(book->sheets()[1].visible);
  EXPECT_TRUE(book->sheets()[2].visible);
  EXPECT_EQ(file.rows(*book, 0), Rows{});
  EXPECT_EQ(file.rows(*book, 1), Rows{"1: h"});
  EXPECT_EQ(file.rows(*book, 2), Rows{"1: o"});
}

struct Table {
  const char* name;
  std::string rows;
  Rows want;
};

#define CELL(type, attrs, text) \
  "<table:table-cell office:value-type=\"" type "\" " attrs "><text:p>" text "</text:p></table:table-cell>"

TEST(OdsWorkbook, CellsAsTheSheetShowsThem) {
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
    writeOds(file, content("", "<table:table table:name=\"T\">" + c.rows + "</table:table>"));
    std::unique_ptr<Workbook> book;
    const Result opened = file.open(book);
    ASSERT_TRUE(opened.ok()) << opened.reason;
    Result read;
    EXPECT_EQ(file.rows(*book, 0, &read), c.want);
    EXPECT_TRUE(read.ok()) << read.reason;
  }
}

#undef CELL

}  // namespace
}  // namespace ac
