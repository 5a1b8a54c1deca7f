// Writes the starting corpora of the fuzz targets, from the cases the unit
// tests use: fuzz_seeds DIRECTORY makes DIRECTORY/<target>/<n> for split,
// cut, name, place, params, table, scan and workbook.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Files are numbered from seed-1 in the order of `inputs`. Running again overwrites the same
// names, but a shorter list leaves the higher numbers of the earlier run in place.
void write(const fs::path& dir, const std::vector<std::string>& inputs) {
  // Makes missing parents too and accepts a directory that exists; any other failure throws.
  fs::create_directories(dir);
  int n = 0;
  for (const std::string& in : inputs) {
    // The number is raised before the open, so an input whose file cannot be opened leaves a gap
    // and the later ones keep their names. Binary mode keeps the CR and LF bytes exactly as the
    // seeds spell them.
    FILE* f = std::fopen((dir / ("seed-" + std::to_string(++n))).c_str(), "wb");
    if (!f) continue;
    std::fwrite(in.data(), 1, in.size(), f);
    std::fclose(f);
  }
}

// Builds the leading control bytes of a seed. A 0 becomes a real NUL byte in the string, which a
// string literal converted to std::string would end at.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIRECTORY\n");
    return 2;
  }
  const fs::path root = argv[1];
  // Each string starts with a comma, tab or bar and then a quote character, ahead of the text
  // itself: past those two bytes the first seed reads "A","B","C". The others vary the quoting:
  // doubled quotes, a quote left open, characters after the closing quote, empty fields.
  write(root / "split", {",\"\"A\",\"B\",\"C\"", ",\"  \"Smith, John\" , \"x\"\"y\"", "\t\"1\t2\t\t\"3\"",
                         ",\"\"open", ",\"\"a\" b,\"c\"", "|'a|'b'|''", ",'a,,,",
                         // Records across lines.
                         ",\"Ann,Lee,\"1 Elm St\nReno, NV 89501\nUS\"", ",\"a,\"x  \n\n  y\",b  ",
                         ",\"a,\"say \"\"hi\nthere\"\"\",b", ",\"a,\"x\ny\",\"z\nw\"", ",\"a,\"x\ny\" z"});
  // Laid out as cut_fuzz.cpp reads it: the column count, a pair of bytes per column, the line. The
  // pair holds first - 1 and last - first, so 0, 4, 6, 3 means columns 1 to 5 and 7 to 10. The
  // third seed asks for 201 to 211 of a five-character line, which the target repeats up to 600
  // characters, so the column still begins within it.
  write(root / "cut", {bytes({2, 0, 4, 6, 3}) + "JOHN  SMITH 12",
                       bytes({3, 0, 9, 10, 9, 20, 9}) + "Columns   of a line  that is long",
                       bytes({1, 200, 10}) + "short", bytes({0}) + "no columns"});
  std::vector<std::string> names;
  // Covers both name orders, with and without a comma, titles and suffixes, prefixes of several
  // words, and a value with no name in it. The last one opens and ends with a word that
  // name_fuzz.cpp lists both as suffix and as salutation.
  const char* values[] = {"MR JOHN SMITH",
                          "Dr. John Paul Smith Jr.",
                          "JOHN VAN DER BERG",
                          "VAN BUREN MARTIN",
                          "DOE,JOHN",
                          "Smith, John Paul, Jr.",
                          "Mr. and Mrs. John Q. Public III",
                          "THE REV JOHN SMITH",
                          "ST. JOHN",
                          " , ",
                          "De La Cruz Maria",
                          "De La Cruz, Maria",
                          "John and Jane du Bonnin",
                          "Sr. D. Smith Sr."};
  // 14 values by 5 parts by 8 formats give 560 seeds. The two leading bytes are below the 7 and 16
  // that name_fuzz.cpp reduces them by, so it sees the part and format written here.
  for (const char* v : values)
    for (int part = 1; part <= 5; ++part)
      for (int format : {1, 2, 5, 6, 8, 11, 12, 14}) names.push_back(bytes({part, format}) + v);
  write(root / "name", names);
  // Three kinds of value share this corpus, told apart by the first byte: 0 for town lines, 1 for
  // telephone numbers, 2 for dates. Part and format follow as the second and third bytes. The town
  // lines give 10 * 3 * 4 = 120 seeds.
  std::vector<std::string> places;
  for (const char* v : {"SPRINGFIELD, IL 62704", "New York NY 10001-1234", "Portland OR",
                        "St. Paul, MN, 55101", "London sw1a2aa", "Dublin D02 X285", "Boston, MA 2108",
                        "Washington , D.C. 20001", "D-40212 Ort, Deutschland", "1012 AB Amsterdam"})
    for (int part = 1; part <= 3; ++part)
      for (int format = 1; format <= 4; ++format) places.push_back(bytes({0, part, format}) + v);
  // The format byte stays 1 here and just the part varies, for 12 seeds.
  for (const char* v :
       {"(312) 555-1212", "312.555.1212", "555-1212", "1-800-555-0199 x12", "(030) 1234567", "0351 4445556"})
    for (int part = 1; part <= 2; ++part) places.push_back(bytes({1, part, 1}) + v);
  // The part byte stays 0 and the format runs from 1 to 5, for 30 seeds and 162 in all.
  for (const char* v : {"12/31/1999", "19991231", "311299", "Dec 31, 1999", "31 DECEMBER 99", "1999 12 31"})
    for (int format = 1; format <= 5; ++format) places.push_back(bytes({2, 0, format}) + v);
  write(root / "place", places);
  // One regular text, then variations: lower case with bare LF and text behind a 0x1A byte, a name
  // given twice, and a last one without its closing period. A hex escape swallows every hex digit
  // after it, so the character following \x1a in these literals must not be 0 to 9 or a letter
  // from A to F.
  write(root / "params", {"INPUT\r\n.\r\nOUT\r\nLOG\r\nSALUT\r\nSEPAR\r\nSUFF\r\n.\r\n",
                          "input\n.\nout\nlog\nsalut\nsepar\nsuff\n.\n\x1aNINTH\n",
                          "INPUT\r\n.\r\nINPUT\r\nLOG\r\nSALUT\r\nSEPAR\r\nSUFF\r\n.\r\n",
                          "INPUT\r\n.\r\nOUT\r\nOUT\r\nSALUT\r\nSEPAR\r\nSUFF\r\n.\r\n",
                          "INPUT\r\n.\r\nOUT\r\nLOG\r\nSALUT\r\nSEPAR\r\nSUFF\r\n"});
  // Besides plain entries: one of two words, a line holding just 0x1A, blank and empty lines, and
  // a 4100-character line with a short one behind it to show whether reading picks up again.
  write(root / "table", {"JR\r\nX\r\nIII\r\n", "VAN DER\r\nVAN\r\nDE LA\r\n", "\x1a\r\nJR\r\n",
                         "&\r\n  \r\n\r\nMR.  \r\n", std::string(4100, 'A') + "\r\nJR\r\n"});
  // Lengths are chosen around byte 4096: after 4095 characters the CR is the 4096th byte and its
  // LF the next, and after 4090 the ten blanks lie across that mark. Other seeds end without a
  // line end or use a lone CR.
  write(root / "scan",
        {"\"A\",\"B\"\r\n\"1\",\"2\"\r\n", "no line end", "\r\n\r\n  \r\n", "a\x1a\r\nb\r\n\x1azzz\r\n",
         std::string(4095, 'x') + "\r\nnext\r\n", std::string(4090, 'y') + std::string(10, ' ') + "\n",
         "tab at the end\t\n", "CR only\rends  \r\rhere\r", "CR then\rLF\n",
         "a\r\n" + std::string(5000, 'z') + "\r\nb\r\n", "a\n" + std::string(4200, 'z')});
  // The workbook target's first byte: 1 an .xlsx sheet, 2 shared strings,
  // 3 an .ods content.xml, 4 parts to zip.
  std::string zipped = bytes({4});
  // Part names and contents alternate, so the order must stay in pairs. The three parts refer to
  // each other: the sheet's r:id matches the relationship r, whose target s.xml is the part
  // xl/s.xml.
  for (const char* part : {"xl/workbook.xml",
                           "<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"S\" r:id=\"r\"/></sheets></workbook>",
                           "xl/_rels/workbook.xml.rels",
                           "<Relationships><Relationship Id=\"r\" Target=\"s.xml\"/></Relationships>", "xl/s.xml",
                           "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"}) {
    zipped += part;
    // Appending a C string stops before its NUL, so the byte that separates the strings is added
    // by hand.
    zipped += '\0';
  }
  // The whole opening tag, not just the namespace; the seeds that use it close the element
  // themselves.
  const std::string ns = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // The first sheet leaves out row 2 and the cells between A1 and AB1, and its row 3 has cells
  // without references, so positions have to be worked out. In the last .ods seed one cell takes
  // style c from its column and the other names it; c leads to P, whose map hands values up to
  // 9999999, as both are, to L.
  write(root / "workbook",
        {bytes({1}) + ns + "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"AB1\" t=\"b\"><v>1</v></c>"
                          "</row><row r=\"3\"><c t=\"inlineStr\"><is><t>in</t></is></c><c t=\"e\"><v>#N/A</v></c>"
                          "<c t=\"str\"><f>A1</f><v>x</v></c><c t=\"d\"><v>1985-03-07T14:30:00</v></c></row>"
                          "</sheetData><mergeCells><mergeCell ref=\"A1:C1\"/></mergeCells></worksheet>",
         bytes({1}) + ns + "<sheetData><row><c><v>-1.5e-7</v></c><c s=\"2\"><v>43000.25</v></c></row></sheetData></worksheet>",
         bytes({2}) + "<sst><si><t xml:space=\"preserve\"> a </t></si><si><r><t>b</t></r><rPh><t>c</t></rPh></si>"
                      "<si><t>_x000D_&amp;&#233;</t></si></sst>",
         bytes({3}) +
             "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
             "<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"2\">"
             "<table:table-cell table:number-columns-repeated=\"3\"/><table:table-cell office:value-type=\"float\" "
             "office:value=\"2.5\" table:number-columns-repeated=\"2\"><text:p>2,5</text:p></table:table-cell>"
             "<table:table-cell office:value-type=\"date\" office:date-value=\"1962-03-14T14:30:00\"/>"
             "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"2\"/>b<text:tab/>"
             "<text:line-break/></text:p><text:p>c</text:p></table:table-cell><table:covered-table-cell/>"
             "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>",
         bytes({3}) +
             "<office:document-content xmlns:office=\"o\" xmlns:style=\"s\" xmlns:number=\"n\" xmlns:table=\"t\" "
             "xmlns:text=\"x\"><office:automatic-styles><number:number-style style:name=\"L\"><number:number "
             "number:min-integer-digits=\"0\"><number:embedded-text number:position=\"4\">-</number:embedded-text>"
             "</number:number></number:number-style><number:number-style style:name=\"P\"><number:text>(</number:text>"
             "<number:number number:min-integer-digits=\"5\" number:decimal-places=\"2\"/><style:map "
             "style:condition=\"value()&lt;=9999999\" style:apply-style-name=\"L\"/></number:number-style>"
             "<style:style style:name=\"c\" style:family=\"table-cell\" style:data-style-name=\"P\"/>"
             "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"T\">"
             "<table:table-column table:default-cell-style-name=\"c\"/><table:table-row><table:table-cell "
             "office:value-type=\"float\" office:value=\"5550100\"/><table:table-cell office:value-type=\"float\" "
             "office:value=\"617555\" table:style-name=\"c\"/></table:table-row></table:table>"
             "</office:spreadsheet></office:body></office:document-content>",
         zipped});
  return 0;
}
