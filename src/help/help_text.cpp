// The help texts. Each page opens with its heading centred in the 77 columns
// of the text area; a continued page repeats the heading. Lines hold code page
// 437 bytes: \t is the small circle that stands for a TAB in the browse view,
// \x1A the arrow of the TAB separator, \xFB the match mark, \xB0 the column
// mark, \xC4 and \x10 a line and an arrow head, \x81 a u with two dots.
#include "help/help_text.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/fields/header_match.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"

namespace ac {

namespace {

// Topic 1: main menu.
constexpr HelpBlock kMainMenu1Text[] = {
    "                                  Main Menu\0",
    "\nThe main menu shows the name of the file you asked Kelvanmoore to import and\0"
    "the number of lines it holds.  Tell the program how the file is laid out by\0"
    "choosing Delimited File or Columnar File (Saved Template starts from a setup\0"
    "saved earlier).  Press F2 to browse the file when you are not sure.\0",
    "\nIn a delimited file each record is one line, and its fields are divided by\0"
    "a separator character, most often a comma or a TAB.  Fields that may hold\0"
    "the separator are enclosed in surround characters, usually quotation marks:\0",
    "\n  Comma-delimited:  \"Doe, John\",\"12 Elm St\",\"Springfield\",\"IL\",\"62701\"\0"
    "  Tab-delimited:    Doe, John\t12 Elm St\tSpringfield\tIL\t62701\0",
    "\nWhen you browse a file, every TAB shows as a small circle, as in the second\0"
    "sample.  A tab-delimited file can look much like a columnar file, since the\0"
    "TABs may push its fields into columns in other programs; in the browse view\0"
    "the circles between the fields tell them apart.  A columnar file has no\0"
    "separators at all: each field starts at the same position on every line.\0",
};

// Reached through the next pointer of kMainMenu1. The sample rows must agree with the positions
// named below them: counted after the two-blank indent, "Doe" and ten blanks fill positions 1 to
// 13, and "John" and five blanks fill 14 to 22. With its blank rows this page comes to 19 rows,
// the same figure as kRows in HeaderNamePages. Nothing wraps or counts the rows of a page written
// by hand, so an added line has to be balanced by hand.
constexpr HelpBlock kMainMenu2Text[] = {
    "                            Main Menu (continued)\0",
    "\nIn a columnar (fixed-width) file every field takes the same character\0"
    "positions on every line and is filled up with blanks, for example:\0",
    "\n  Doe          John     12 Elm St           Springfield      IL 62701\0"
    "  Washington   Mary     4410 Lakeshore Dr   Chicago          IL 60614\0",
    "\nHere the last name always takes positions 1 to 13 and the first name\0"
    "positions 14 to 22.  You mark these columns on a later screen.\0",
    "\nIf you cannot tell which kind your file is, browse it with F2: look for\0"
    "commas or quotation marks between the fields, and for circles for TABs.\0"
    "Select a choice with the up and down arrow keys and press ENTER; ESC leaves\0"
    "without converting.  A workbook (.xlsx, .xls, .ods) is read one sheet at a\0"
    "time, as a delimited file: F3 lists its sheets, to read another one.\0",
    "\nOn every screen F1 shows the help for that screen; from a topic, Help\0"
    "Index lists all the others.  ESC closes the help where you left off.\0",
};

// Topic 2: delimited parameters.
constexpr HelpBlock kDelimited1Text[] = {
    "                               Delimited Files\0",
    "\nThis screen asks four questions about your file.  Three of them already\0"
    "hold values guessed from your file; check them against your data with F2\0"
    "(Browse) before you go on.  The up and down arrow keys and ENTER move from\0"
    "one field to the next.\0",
    "\nSeparator character   The character that divides the fields of a record.\0"
    "                      The default is the comma.  For a tab-delimited file\0"
    "                      press the Tab key: the TAB is shown as an arrow (\x1A).\0",
    "\nSurround character    The character placed around a field, usually the\0"
    "                      quotation mark (\").  A field in surround characters\0"
    "                      may hold the separator itself, as in \"Doe, John\",\0"
    "                      and stays one field.  Two surround characters in a\0"
    "                      row inside such a field stand for one.  Press Del to\0"
    "                      leave this field empty when your file uses none.\0",
    "\nLetters, digits and blanks cannot be typed into these character fields.\0",
};

// The indented lines line up under the text that follows each field name, so a reworded line must
// keep its 22 leading blanks. Each line needs its own \0 inside the quotes: adjacent literals are
// joined by the compiler, and without it two lines would run together into one row.
constexpr HelpBlock kDelimited2Text[] = {
    "                         Delimited Files (continued)\0",
    "\nComment indicator     Records whose first field begins with this character\0"
    "                      are comments and are not imported.  The default is\0"
    "                      the asterisk (*); press Del to have none.\0",
    "\nHeader record         Many files begin with a record that names the fields\0"
    "                      instead of holding data.  Type its line number, or\0"
    "                      press F3 to see the records, move the selector bar\0"
    "                      onto the header record and press ENTER.  Its names\0"
    "                      are then given to your fields on the next screen; the\0"
    "                      record itself and the records above it are not\0"
    "                      imported.  Leave the field blank when there is none.\0",
    "\nWhen the values are right, press CTRL+ENTER (Ctrl+J on a terminal): the\0"
    "file is scanned for the number of fields, and the screen for matching the\0"
    "fields appears.  ESC returns to the main menu without processing; F2\0"
    "browses the file at any time.\0",
};

// The limits in this text (64 KiB, 20 records, 90%) are plain prose and not taken from any
// constant, so a change to the guessing has to be repeated here by hand. The page is 19 rows long:
// 1 for the heading, then 4, 2 and 12 for the three blocks, each counted with the blank row that
// its leading \n makes.
constexpr HelpBlock kDelimited3Text[] = {
    "                         Delimited Files (continued)\0",
    "\nFor a new setup (no template in use), the separator, the surround character\0"
    "and the header record are guessed from the first 64 KiB of your file, as\0"
    "the status line says:\0",
    "\n  Guessed from the file: separator ';', surround '\"', header record 4\0",
    "\nThe header record is the first of the first 20 records whose fields are all\0"
    "filled, all different, none only digits and punctuation, as many as in most\0"
    "later records, and one a header name of Suggested Matches: notes above an\0"
    "export's header are passed over.  Without such names, record 1 is the header\0"
    "when none of its fields looks like a number (digits, blanks, . , - / ( ) +)\0"
    "while a field of a later record does.  The separator is the one of , ; TAB |\0"
    "that splits 90% of the records from its header on and gives most of them one\0"
    "number of fields (quoted commas do not count; if none does, the comma stays).\0"
    "The surround character is the quotation mark when a field begins with one.\0"
    "Check the guess with F2 and change any value; a template's values are never\0"
    "replaced, and the screen does not guess again in the same run.\0",
};

// Last page of topic 2, also 19 rows: 1 for the heading, 15 for the first block and 3 for the
// second. The limits of 20 lines and 4,096 characters are written out here and do not follow the
// code that applies them.
constexpr HelpBlock kDelimited4Text[] = {
    "                         Delimited Files (continued)\0",
    "\nRecords across lines  A field in surround characters may hold line ends, as\0"
    "                      address books write an address of several lines.\0"
    "                      When the last field of a line opens with the\0"
    "                      surround character and is still open where the line\0"
    "                      ends, the record goes on to the line where the field\0"
    "                      closes; each line end in it becomes one blank.  Such\0"
    "                      a record takes at most 20 lines and 4,096 characters,\0"
    "                      splits cleanly and has no more fields than the header\0"
    "                      record, or else its first line alone is refused.\0"
    "                      Line numbers count the lines of the file: a record\0"
    "                      goes by the number of its first line.\0"
    "Quotes in a field     In  Smith \"Jr\"  the quotation marks stay in the field\0"
    "                      as written, and a separator between them divides\0"
    "                      nothing.\0",
    "\nA refused line goes to the log as the file holds it.  Changing a value and\0"
    "accepting again scans the file anew, so each refused line is logged once.\0",
};

// Topic 3: matchup screen; its last page is also topic 11.
constexpr HelpBlock kMatchup1Text[] = {
    "                               Mapping Fields\0",
    "\nThis screen matches the fields of your file to the Kelvanmoore fields.  The\0"
    "left column lists the 43 fields of the Kelvanmoore Data Base, LAST NAME to\0"
    "COMMENT 15; the right column lists Your File Fields, named from the header\0"
    "record or numbered FIELD_1, FIELD_2 and so on, with a template as well.\0",
    "\nTo match a field:\0"
    "  1. Select a Kelvanmoore field on the left with the arrow keys (PgUp and\0"
    "     PgDn move by a page) and press ENTER.  The right column is now active.\0"
    "  2. Select the field of your file that holds that information and press\0"
    "     ENTER.  A check mark (\xFB) appears beside the Kelvanmoore field.\0"
    "Press TAB to go back to the left column without making a match.  Matching\0"
    "a Kelvanmoore field again replaces its match.\0",
    "\nA field of your file may hold several items: a whole name, a city with its\0"
    "state and ZIP code, a phone number with its area code.  Match each of those\0"
    "Kelvanmoore fields to that same field of your file; during the conversion\0"
    "the value is then split up (parsed).  The next screens tell how.\0",
};

// The two sample names are referred to again as "the first example" and "the second", so their
// order matters to the paragraph after them.
constexpr HelpBlock kMatchup2Text[] = {
    "                                Parsing Names\0",
    "\nWhen one field of your file holds a whole name, for example\0",
    "\n      Smith John Paul        or        John P. Smith\0",
    "\nmatch each name field it holds (LAST NAME, FIRST NAME, MIDDLE NAME) to that\0"
    "same field.  The first match is made as usual.  When you match a second\0"
    "name field to it, a window asks for the name format: the order in which the\0"
    "parts of the name stand in your field.  Select the order that fits, such as\0"
    "Last First Middle for the first example or First Middle Last for the\0"
    "second, and press ENTER.  ESC cancels the match; the fields matched before\0"
    "stay matched.\0",
    "\nThe format is asked only once for each field of your file: every further\0"
    "name field matched to it uses the same format.  Choose the order that most\0"
    "records follow.  A part that is missing from a record is left empty, so\0"
    "John Smith gives no middle name with the format First Middle Last.\0",
};

// The five result lines are aligned by blanks alone, with the field names starting under
// SALUTATION. The page takes 19 rows (1 + 4 + 6 + 5 + 3), so a further example would have to
// replace something.
constexpr HelpBlock kMatchup3Text[] = {
    "                          Parsing Names (continued)\0",
    "\nSALUTATION and NAME SUFFIX may be matched to the same field as the other\0"
    "name fields, so that up to five Kelvanmoore fields are filled from one field\0"
    "of your file:\0",
    "\n      Mr. John P. Smith Jr.   gives   SALUTATION   Mr.\0"
    "                                      FIRST NAME   John\0"
    "                                      MIDDLE NAME  P.\0"
    "                                      LAST NAME    Smith\0"
    "                                      NAME SUFFIX  Jr.\0",
    "\nSalutations (Mr., Mrs., Dr. ...) and suffixes (Jr., III, PhD ...) are found\0"
    "by looking them up in the Salutation and Suffix tables, wherever they stand\0"
    "in the name.  That is why the name formats leave them out: choose the basic\0"
    "format of the other parts, here First Middle Last.\0",
    "\nMr and Mrs or Prof. Dr. is one salutation; a nickname in quotes or\0"
    "parentheses goes nowhere, (Ret.) is a suffix; one word is a last name.\0",
};

// The layouts are named here by hand, while the page of the format window takes its list from
// kCityStateZipFormats. A label that is renamed or added in the table therefore shows up there by
// itself but has to be edited in this paragraph.
constexpr HelpBlock kMatchup4Text[] = {
    "                               City/State/ZIP\0",
    "\nWhen one field of your file holds the city together with the state and\0"
    "perhaps the ZIP code, for example\0",
    "\n      Springfield, IL 62701\0",
    "\nmatch CITY, STATE and ZIP to that same field.  When you match the second of\0"
    "them, a window asks for the layout of the field: City ST ZIPCODE, City ST,\0"
    "State ZIPCODE or ZIPCODE City (75008 Paris).  Select it and press ENTER;\0"
    "ESC cancels the match.  Commas may be there or not.  The ZIP code is the\0"
    "last word when it holds a digit.  A ZIP+4 code such as 62701-1234 goes into\0"
    "ZIP whole, or with ZIP4EXT matched to the field too, 62701 into ZIP and 1234\0"
    "into ZIP4EXT.  Canadian and UK postcodes and Eircodes (M5V 2T6, SW1A 2AA,\0"
    "D02 X285) are ZIP codes; USA or Canada after them is left out.  A state\0"
    "written out (North Carolina) or dotted (D.C.) is the state, as written.  A\0"
    "ZIP code that lost its zeros gets them back (Boston, MA 2108 gives 02108).\0",
};

// Two page objects show this text: matchup5 inside topic 3, where the birth dates follow, and
// kPhones1, which stands alone as a topic. The heading thus carries no "(continued)", and the
// wording must make sense without the pages before it.
constexpr HelpBlock kMatchup5Text[] = {
    "                                Phone Numbers\0",
    "\nWhen one field of your file holds a phone number with its area code, match\0"
    "AREA CODE and PHONE (or WORK or FAX AREA CODE and PHONE) to it.  No window\0"
    "appears: the groups of digits are found in any layout, even one that changes\0"
    "from record to record.  Each of these gives area code 800, number 1234567:\0",
    "\n      800-123-4567      (800) 123-4567      1-800-123-4567\0"
    "      800.123.4567      (800)1234567        8001234567\0",
    "\nA number without an area code, such as 123-4567, fills PHONE only.  An\0"
    "extension (x12, ext. 5) follows the number in PHONE: 5550199 x12.  A\0"
    "foreign number goes into PHONE as written, AREA CODE empty: one that starts\0"
    "with 0 or (0, since no US number does (030 1234567), with + and a country\0"
    "code other than 1 (+44 20 7946 0958), or with + where no US number is found.\0",
};

// The rule for two-digit years is told a second time in kDateFormatAfter, and the two must agree.
// By that rule 65 is first tried as 2065; as long as that lies after today the year becomes 1965,
// which is how 1/2/65 gives 19650102.
constexpr HelpBlock kMatchup6Text[] = {
    "                                 Birth Dates\0",
    "\nKelvanmoore keeps a date of birth as YYYYMMDD, for example 19650102 for\0"
    "January 2, 1965.  When you match DATE OF BIRTH to a field of your file, a\0"
    "window asks at once how its dates are written; select the format and press\0"
    "ENTER.  Each date is converted with the file: a two-digit year nn is 20nn\0"
    "unless that is after today, else 19nn, and a date that cannot be, such as\0"
    "2/30/1985, is left empty.  European day-first dates (14.03.1962) have a\0"
    "format of their own.  The help on Date Format Selection shows the formats.\0",
    "\nThe log names a date, phone number or ZIP code that cannot be read by its\0"
    "line, field (and header name) and value; a date of zeros (0/0/00) is empty.\0",
};

// Shown in two places through one page object: as the last page of topic 3, after the header
// names, and as topic 11 by itself. It must therefore read as a first page too. It is 19 rows long
// (1 + 9 + 4 + 5).
constexpr HelpBlock kMatchup7Text[] = {
    "                    Fixing Errors and Completing Mapping\0",
    "\nTo undo a match, select it and press F4:\0"
    "  - in the left column, F4 removes the match of that Kelvanmoore field;\0"
    "  - in the right column, F4 removes every match of that field of your file\0"
    "    at once (all of a whole-name field's matches); the status says which.\0"
    "F3 removes ALL matches, so that you can start again.  When the last match\0"
    "of a field is removed its format is forgotten too, and the format window\0"
    "appears again when you match the field anew.  With a template in use, F5\0"
    "puts back the matches of the template.\0",
    "\nA field of your file can feed several Kelvanmoore fields only when they are\0"
    "of one kind (names, city/state/ZIP or phone); otherwise INVALID MATCHUP says\0"
    "where the field feeds, and F1 there opens this page.  F2 browses your file.\0",
    "\nWhen all fields are matched, press CTRL+ENTER (Ctrl+J on a terminal) to\0"
    "start the conversion; with no field matched it says No field is matched.\0"
    "ESC twice returns to the screen before.  Before converting, F6 shows the\0"
    "record that each line of your file will give.\0",
};

// Used by two page objects, preview in topic 3 and previewAlone for topic 17. The words "the next
// pages" hold in both, since each is followed by the two pages of suggestions and then by the
// generated header names. \xAF ends at the full stop after it because a full stop is no hex digit.
constexpr HelpBlock kPreviewText[] = {
    "                        Preview and Suggested Matches\0",
    "\nF6 shows what the conversion will make of your file before you convert it:\0"
    "for one line of your file, every matched Kelvanmoore field with the value\0"
    "it will receive, names and places split up and dates converted.  Up and\0"
    "Down move to the previous or next line (the header record and comment\0"
    "lines are passed over; a line that cannot be split shows why, in place of\0"
    "a record, and is left out of the conversion), CTRL+PgUp and CTRL+PgDn to\0"
    "the first or last one; PgUp and PgDn scroll a long list; ESC or F6 closes\0"
    "the window.  A value too wide for it ends in \xAF.  \"No record for this\0"
    "line\" means that all of the line's matched values are empty.  A record\0"
    "across lines is shown whole, under the number of its first line.\0",
    "\nWith a header record, F7 matches your fields by their names.  A name that\0"
    "is a Kelvanmoore field (case, _ - . and extra blanks do not matter) goes\0"
    "to it first, PHONE taking AREA CODE along; then the other names listed on\0"
    "the next pages; then whole names and CITY STATE ZIP, which ask for their\0"
    "format.  Fields already matched are left alone, and ESC in a format\0"
    "window skips that field only.  Check the result with F6.\0",
};

// Like the preview page, this text is linked from two chains. The words "the first three rows of
// the list" mean the table that HeaderNamePages prints, so they depend on the order of the rows in
// headerSynonymTable(); reordering that table can make this sentence untrue.
constexpr HelpBlock kSuggestText[] = {
    "                        Suggested Matches (continued)\0",
    "\nTITLE goes to SALUTATION when most of its values in the first 200 records\0"
    "are salutations of your Salutations table (Mr., DR); JOB TITLE, POSITION\0"
    "and ORGANIZATION TITLE go to TITLE.  A ZIP column whose values are mostly\0"
    "ZIP+4 codes (33130-2210) gets ZIP4EXT too, as State ZIPCODE, without asking.\0",
    "\nOf the phones a file has, the first names of each of the first three rows\0"
    "of the list win: HOME PHONE before MOBILE PHONE, wherever they stand.\0",
    "\nAddresses come in groups: HOME, BUSINESS, WORK, MAILING, OTHER, PRIMARY,\0"
    "BILLING, SHIPPING, ADDRESS 1 and ADDRESS 2 followed by STREET, STREET 2,\0"
    "CITY, STATE, POSTAL CODE, COUNTRY/REGION or another address name of the\0"
    "list.  One group is matched: the one your first 200 records fill most (on\0"
    "a tie HOME, then MAILING, then the first in the header).  FORMATTED\0"
    "columns are left unmatched.\0",
    "\nWhen no name matches and the header holds more of ; TAB | or , than of\0"
    "your separator, the status says so: go back with ESC and change it.\0",
};

// The page before the generated header names in both chains. The figures of the sample status
// belong together: COMMENT 2-7 are six fields, which is why it says 6 more.
constexpr HelpBlock kSuggest2Text[] = {
    "                        Suggested Matches (continued)\0",
    "\nA part of a name in parentheses is left out: DATE OF BIRTH (MM/DD/YYYY) is\0"
    "DATE OF BIRTH.  PHONE 2 - VALUE of a web mail export goes to WORK AREA CODE\0"
    "and WORK PHONE when most of the filled values of PHONE 2 - TYPE are Work.\0",
    "\nColumns with no home, the fields that hold a value in the first 200\0"
    "records but that no name matched (E-MAIL ADDRESS, WEB PAGE, a second\0"
    "phone), are offered to the free COMMENT fields:\0",
    "\n  20 matched; F7 again: 6 more to COMMENT 2-7\0",
    "\nPress F7 again, before changing any match, to put them there in the order\0"
    "of your file; after a change, F7 suggests afresh.\0",
};

// Topic 4: columnar parameters.
constexpr HelpBlock kColumnar1Text[] = {
    "                               Columnar Files\0",
    "\nA columnar file has no separator characters: each field takes the same\0"
    "character positions on every line.  This screen asks two questions:\0",
    "\nComment indicator     Records that begin with this character are comments\0"
    "                      and are not imported.  Press Del to leave it blank\0"
    "                      when your file has none.\0"
    "Header record         The line number of a record that names the fields,\0"
    "                      or blank (or 0) when there is none.  F3 shows the\0"
    "                      records: move the selector bar onto it, press ENTER.\0",
    "\nFor a new setup the header record is guessed (Guessed from the file: header\0"
    "record 4): the first of the first 20 lines whose words start where most of\0"
    "the proposed columns start and that hold a header name such as NAME or CITY.\0",
    "\nPress CTRL+ENTER (Ctrl+J on a terminal) to go on to the screen where you\0"
    "mark the columns of the fields.  F2 browses the file; ESC returns to the\0"
    "main menu.\0",
};

// Topic 5: name format popup.
constexpr HelpBlock kNameFormat1Text[] = {
    "                             Name Field Formats\0",
    "\nKelvanmoore keeps a name in five fields: LAST NAME, MIDDLE NAME, FIRST NAME,\0"
    "SALUTATION and NAME SUFFIX.  This window appears when a second name field is\0"
    "matched to the same field of your file.  It lists the orders in which the\0"
    "first, middle and last name can stand in that field.\0",
    "\nSalutations and suffixes are not in the list: they are found wherever they\0"
    "stand by looking them up in the Salutation and Suffix tables.  So choose the\0"
    "order of the other parts: First Middle Last for Dr. Mary Ann Jones PhD.  An\0"
    "entry such as Ph.D. or The Rev. is taken whole.  A period between letters\0"
    "divides words, so the entry M.D. finds M.D. but not MD: list both forms.  A\0"
    "last name keeps no periods: St. John gives St John.  Mr and Mrs, Prof. Dr.\0"
    "are one salutation; nicknames in quotes or parentheses are left out.\0",
    "\nSelect a format with the arrow keys and press ENTER; ESC cancels the match.\0",
};

// The example runs through two blocks: the first gives the field values and their matches, the
// second the results, so a changed sample value has to be changed in both. With 1 + 6 + 3 + 9 rows
// the page reaches 19.
constexpr HelpBlock kNameFormat2Text[] = {
    "                       Name Field Formats (continued)\0",
    "\nExample: the field LNAME of your file holds  Doe, Jr.  and the field\0"
    "FIRST/MIDDLE holds  Mr. John P\0"
    "  LNAME         matched to LAST NAME and NAME SUFFIX, format Last\0"
    "  FIRST/MIDDLE  matched to FIRST NAME, MIDDLE NAME and SALUTATION,\0"
    "                format First Middle\0",
    "\nThe conversion then fills LAST NAME with Doe, NAME SUFFIX with Jr., FIRST\0"
    "NAME with John, MIDDLE NAME with P and SALUTATION with Mr.\0",
    "\nWhere the last name is not the first word, Smith, John A. (one comma, a\0"
    "last name before it and more than suffixes after it) is read as Last First\0"
    "Middle.  In First Middle Last, John and Jane Doe gives FIRST NAME John and\0"
    "Jane.  A salutation that is also a suffix (Sr.) or a letter and a period\0"
    "(D.) is one only as the first word of a name of three words or more: John\0"
    "Smith Sr. keeps its suffix.  A separator of one word written in lower case\0"
    "(du, della) starts no name: Della Reese keeps her first name, while Luce du\0"
    "Bonnin gives LAST NAME du Bonnin.\0",
};

// Topic 6: city/state/ZIP format popup; the formats' list comes from their table.
constexpr HelpBlock kCityFormatIntro[] = {
    "                               City/State/ZIP\0",
    "\nCITY, STATE and ZIP can be filled from one field of your file.  This window\0"
    "appears when the second one is matched to it; commas may be there or not:\0",
};
// Kept apart from the intro because the generated list of formats goes between the two; cityBlocks
// puts the three parts in order. The fifth line starts with a digit, which works only because it
// is a literal of its own: written in one literal, \0 followed by 627 would be read as the octal
// escape \062, the character 2, and the line end would be lost.
constexpr HelpBlock kCityFormatAfter =
    "\nExample: Los Angeles, CA 90001 with the format City ST ZIPCODE gives CITY\0"
    "Los Angeles, STATE CA and ZIP 90001: the ZIP code is the last word when it\0"
    "holds a digit, the state the word before it, the city the rest (St. Louis\0"
    "becomes St Louis).  With ZIP4EXT matched to the field too, 62704-1234 and\0"
    "627041234 give ZIP 62704 and ZIP4EXT 1234; otherwise ZIP takes 62704-1234.\0"
    "Select a format with the arrow keys and press ENTER; ESC cancels the match.\0";
// A hex escape takes in every hex digit that follows it. \x81 stops in time here since the next
// letter is an s; before a letter from a to f the literal would have to be split after the escape.
constexpr HelpBlock kCityFormat2Text[] = {
    "                         City/State/ZIP (continued)\0",
    "\nState names (North Carolina, U.S. Virgin Islands) and dotted states (D.C.,\0"
    "N. C.) are the state, as written.  At the end, a Canadian postal code\0"
    "(M5V 2T6), a UK postcode (SW1A 2AA) or an Eircode (D02 X285) is the ZIP\0"
    "code, in capitals with one blank; USA or Canada after it is left out.\0",
    "\nA spreadsheet drops the leading zeros of ZIP codes.  They are put back\0"
    "after PR or VI (San Juan, PR 901 gives 00901) and after CT, MA, ME, NH, NJ,\0"
    "RI, VT or AE (Boston, MA 2108 gives 02108).  After another US state, a ZIP\0"
    "code of fewer than five digits is left out of ZIP and logged.\0",
    "\nZIPCODE City reads places as Europe writes them: 40212 D\x81sseldorf,\0"
    "D-40212 D\x81sseldorf, 1010 Wien and 1012 AB Amsterdam give the ZIP code as\0"
    "written and the city.  A country after the city (France, Deutschland,\0"
    "Schweiz, UK and others) is left out.\0",
};

// Topic 7: date format popup; the formats and their examples come from their table.
constexpr HelpBlock kDateFormatIntro = "                                Date of Birth\0";
// It has no leading \n, since it follows directly on the rows of the format list without a blank
// row. The format name YYyy/DD/MM is typed out here while the list above it comes from
// kDateFormats, so a renamed format must be changed in this text as well.
constexpr HelpBlock kDateFormatAfter =
    "Each gives 19650102, as does 1965-01-02 in all but YYyy/DD/MM.  A year nn\0"
    "is 20nn unless that is after today, else 19nn; an impossible date such as\0"
    "2/30/1985 is left empty and logged.  ENTER takes the selected format; ESC\0"
    "cancels the match.\0";

// Text that is already as wide as asked, or wider, comes back unchanged and is not cut. The test
// also keeps width - text.size() from wrapping round, as both are unsigned. For example, "City ST"
// padded to 10 gains three blanks.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Adds one line in the form blockRows() reads. An empty `line` must not be passed: its lone NUL
// would look like the end of the block and hide whatever is added later. A blank row is made with
// a \n at the start of the next line instead.
void addLine(std::string& block, const std::string& line) {
  // The NUL has to be pushed as a character, because appending the literal "\0" with += would
  // treat it as an empty C string and add nothing.
  block += line;
  block.push_back('\0');
}

// The lines of `block`, each with its NUL, to be joined to others.
std::string blockLines(HelpBlock block) {
  // The closing empty line of the block is left out of the result. That lets the caller put more
  // lines before or after it; a second NUL in the middle would end the joined block too early. The
  // final NUL is supplied again by c_str().
  std::string out;
  // strlen() stops at the end of one line, and the extra 1 steps over its NUL to the start of the
  // next. A literal whose last line ends in \0 has the compiler's own NUL right after it, and that
  // is the empty line which stops the loop.
  for (const char* line = block; *line != '\0'; line += std::strlen(line) + 1) addLine(out, line);
  return out;
}

// "  City ST ZIPCODE   the city, ...": each format and what it takes.
std::string cityFormatList() {
  // The labels are measured in a first pass so that the descriptions of all formats can start in
  // the same column, whatever labels the table holds.
  size_t widest = 0;
  for (const CityStateZipFormat& f : kCityStateZipFormats) widest = std::max(widest, std::strlen(f.label));
  // The rows gather in one string, which helpCatalogue() keeps in a static, since the page holds
  // just a pointer to its characters.
  std::string block;
  bool first = true;
  for (const CityStateZipFormat& f : kCityStateZipFormats) {
    // The first row starts with \n to set the list off from the intro by a blank row. The padding
    // of widest + 3 leaves at least three blanks after a label: if the widest has 15 characters,
    // descriptions start 20 characters into the row, and a label of 7 is followed by 11 blanks.
    // Rows are not wrapped, so label and description together must fit the 77 columns.
    addLine(block, (first ? "\n  " : "  ") + padded(f.label, widest + 3) + f.description);
    first = false;
  }
  // The string ends with the NUL of its last row. The second NUL, which marks the end of the
  // block, is the one c_str() guarantees behind the contents.
  return block;
}

// The formats of digits on the left with their examples, those with a month
// name on the right, the further examples under them in brackets.
std::string dateFormatList() {
  // The columns hold pointers into kDateFormats rather than copies, and each keeps the order of
  // the table.
  std::vector<const DateFormat*> left, right;
  // The loop variable has to be a reference: with a copy, &f would point at a local that is gone
  // after each turn.
  for (const DateFormat& f : kDateFormats) (f.monthByName ? right : left).push_back(&f);
  // Gives the longest name of one column, or 0 for an empty one. The two columns are measured
  // separately, so long month-name formats do not push the digit formats apart.
  auto widestName = [](const std::vector<const DateFormat*>& column) {
    size_t w = 0;
    for (const DateFormat* f : column) w = std::max(w, std::strlen(f->name));
    return w;
  };
  // Takes its list as `const auto&` so that one lambda can serve both examples and moreExamples,
  // whatever their container types are. `between` is put before every entry but the first, so the
  // result has none at its ends; an empty list gives an empty string.
  auto joined = [](const auto& examples, const char* between) {
    std::string out;
    for (const char* e : examples) {
      // A null entry ends the list, so entries in the table must be filled from the front; one
      // placed after a null would not be shown. A list filled to its end needs no null.
      if (!e) break;
      if (!out.empty()) out += between;
      out += e;
    }
    return out;
  };
  // The finished cells of both sides are collected before any row is joined, because the place of
  // the right column depends on the widest finished cell on the left.
  std::vector<std::string> leftRows, rightRows;
  std::string more;
  // Each cell is the name, filled up to the widest name plus two blanks, and then the examples. If
  // the widest name has 10 characters, the examples of the whole column start after 12.
  for (const DateFormat* f : left)
    leftRows.push_back(padded(f->name, widestName(left) + 2) + joined(f->examples, "  "));
  // Built in the same way with the width of the right column's own names.
  for (const DateFormat* f : right)
    rightRows.push_back(padded(f->name, widestName(right) + 2) + joined(f->examples, "  "));
  // Further examples are gathered from both kinds of format into a single list, in the order of
  // the table. A format that yields "a, b" followed by one that yields "c" gives "a, b, c"; a
  // format without any adds nothing, not even a comma.
  for (const DateFormat& f : kDateFormats) {
    const std::string m = joined(f.moreExamples, ", ");
    if (!m.empty()) more += (more.empty() ? "" : ", ") + m;
  }
  // The bracketed list goes in as one more row of the right column, below the month-name formats,
  // so the loop that joins the columns needs no special case for it. It is left out when no format
  // has further examples.
  if (!more.empty()) rightRows.push_back("(also " + more + ")");
  // Just the left cells are measured: nothing stands to the right of the other column, so its
  // width does not matter.
  size_t leftWidth = 0;
  for (const std::string& r : leftRows) leftWidth = std::max(leftWidth, r.size());
  std::string block;
  // This line opens the block, and its \n gives the blank row under the heading, which is a block
  // of its own in dateBlocks.
  addLine(block, "\nDates are imported as YYYYMMDD; delimiters such as / - . are optional:");
  // Runs to the length of the longer column, with an empty cell standing in where the shorter one
  // has ended. With 9 left and 6 right cells, rows 7 to 9 carry the left cell alone.
  for (size_t i = 0; i < std::max(leftRows.size(), rightRows.size()); ++i) {
    const std::string l = i < leftRows.size() ? leftRows[i] : "";
    const std::string r = i < rightRows.size() ? rightRows[i] : "";
    // The left cell is padded just when something follows it, which keeps blanks off the end of
    // the row. If the left column is the shorter, an empty cell is padded to the full width and
    // the right cell still lands in its column. The two blanks in front also keep the line from
    // being empty, which would end the block.
    addLine(block, "  " + (r.empty() ? l : padded(l, leftWidth + 2) + r));
  }
  // No closing text is added here; helpCatalogue() appends kDateFormatAfter, so the string has to
  // end right after the NUL of its last row.
  return block;
}

// Topic 8: overview.
constexpr HelpBlock kOverview1Text[] = {
    "                       ASCII File Conversion Overview\0",
    "\nKelvanmoore imports records in three formats: its own export format, which\0"
    "it reads directly, and two kinds of ASCII file, which this program converts\0"
    "into its import layout:\0"
    "  - delimited files, in which the fields are divided by a separator\0"
    "    character such as a comma or a TAB;\0"
    "  - columnar (fixed-width) files, in which each field takes the same\0"
    "    character positions on every line.\0",
    "\nA conversion goes in these steps:\0"
    "  1. On the main menu, identify the format of your file (F2 browses it).\0"
    "  2. For a delimited file, give its separator character, its surround\0"
    "     character and its header record, if any.  For a columnar file, give\0"
    "     its header record, then mark the columns of its fields.\0"
    "  3. Match your fields to the Kelvanmoore fields, choosing the format of\0"
    "     fields that hold several items, such as whole names.\0"
    "  4. Press CTRL+ENTER: the import file is written for Kelvanmoore to read.\0"
    "A setup can be saved as a template and used again for files like it.\0",
};

// Topic 9: field formats.
constexpr HelpBlock kFormatOverview1Text[] = {
    "                       Field Format Selection Overview\0",
    "\nSome Kelvanmoore fields can be filled from one field of your file that holds\0"
    "several items.  The value is parsed (split) or converted by its format:\0",
    "\n  Mr. John P. Doe Jr.  \xC4\xC4\xC4\x10  SALUTATION, FIRST NAME, MIDDLE NAME,\0"
    "  (name format)              LAST NAME, NAME SUFFIX\0"
    "  Dallas, TX 75201     \xC4\xC4\xC4\x10  CITY, STATE, ZIP\0"
    "  (city/state format)\0"
    "  1/2/65               \xC4\xC4\xC4\x10  DATE OF BIRTH, written as 19650102\0"
    "  (date format)\0"
    "  (800) 123-4567       \xC4\xC4\xC4\x10  AREA CODE, PHONE (also WORK and FAX)\0"
    "  (no format needed)\0",
    "\nAll other fields are copied as they stand.  One field of your file feeds\0"
    "several Kelvanmoore fields only when they all belong to one of these groups.\0",
};

// Second page of topic 9. It tells that the format is forgotten along with the last match, as
// kMatchup7Text does, so the two descriptions have to be kept in step.
constexpr HelpBlock kFormatOverview2Text[] = {
    "                                Parsed Fields\0",
    "\nThe format window appears when you match a second Kelvanmoore field of the\0"
    "name or the city/state/ZIP group to one field of your file, and at the\0"
    "first match of DATE OF BIRTH.  Phone fields need no format window.\0",
    "\nThe format is asked once for each field of your file and then applies to\0"
    "every Kelvanmoore field matched to it.  To choose another format, remove\0"
    "the matches of that field: F4 on each of its Kelvanmoore fields in the left\0"
    "column, F4 on the field itself in the right column, or F3 for all matches.\0"
    "When its last match is gone the format is forgotten, and the window appears\0"
    "again when you match the field anew.  Matches of other fields of your file\0"
    "are not touched.\0",
};

// Topic 10: column marking.
constexpr HelpBlock kMarking1Text[] = {
    "                               Marking Columns\0",
    "\nOn this screen you show where each field of your columnar file lies.\0"
    "From the top, the screen holds:\0"
    "  - the ruler, which counts the character positions: the digits 1 to 9 and\0"
    "    a + at every tenth position, with the cursor position highlighted;\0"
    "  - the mark row, with a shaded bar (\xB0) under every marked column;\0"
    "  - seven lines of your file, the cursor's line and character highlighted;\0"
    "  - the keys of the screen.\0",
    "\nOnly the columns you mark are converted; whatever lies outside them is left\0"
    "out, so there is no need to mark data you do not want to import.  Columns\0"
    "may be marked in any order: they are kept in the order of their positions,\0"
    "which is also the order of the fields on the matching screen.  Columns must\0"
    "not overlap.\0",
    "\nThe arrow keys, PgUp and PgDn scroll through the file; Ctrl+PgUp and\0"
    "Ctrl+PgDn go to its first and last page, Home and End to the first and last\0"
    "position.\0",
};

// This is the third page of topic 10 although its text stands before that of the second: the order
// of reading is set by the next pointers, where kMarking2 leads to kMarking3, and not by the order
// of these arrays.
constexpr HelpBlock kMarking3Text[] = {
    "                         Marking Columns (continued)\0",
    "\nF8 proposes the columns from the file itself.  It reads up to 1,000 lines\0"
    "after the header record, leaving out blank lines, comments, rule lines such\0"
    "as ------ and repeated page headings, and takes the positions that are\0"
    "blank on nearly all of them as the gaps between the columns; a column whose\0"
    "text always comes one blank after the text on its left, such as the last\0"
    "word of a long address, is joined to the column on its left.  The status\0"
    "field tells how many columns were proposed; check them and change them\0"
    "with F2, F3 and F4 as you would your own marks.  With columns marked, F8\0"
    "asks first: ENTER replaces them, ESC keeps them.  The matches of the\0"
    "columns a proposal changes are dropped, and the status field counts them.\0",
    "\nNeighbouring columns are shaded alternately so that they can be told\0"
    "apart (light and dark on a terminal without colours), and while the cursor\0"
    "stands in a column the status field gives its number and positions, for\0"
    "example Column 3: positions 31-45.\0",
};

// The second page of topic 10, between kMarking1 and kMarking3. It explains F2, F3 and F4, which
// the third page then refers to as known.
constexpr HelpBlock kMarking2Text[] = {
    "                         Marking Columns (continued)\0",
    "\nTo mark a column:\0"
    "  1. Put the cursor on the first character of the field with the arrow keys\0"
    "     (Ctrl+Left and Ctrl+Right move by a screen width) and press F2.\0"
    "  2. Move to the last character of the field and press F3.  TAB moves to the\0"
    "     end of the field under the cursor, Shift+TAB to the end of the one\0"
    "     before; in a marked column with no mark begun, to the next or previous\0"
    "     column's start.  After F3 the cursor is on the next field's start.\0"
    "Continue in this manner until the end of the record is reached.\0",
    "\nIf a start or an end falls inside a column already marked, you are asked\0"
    "whether to redefine that column: ENTER removes it, ESC keeps it.  F4 with\0"
    "the cursor inside a column removes the column.  With a template in use, F5\0"
    "puts back the columns of the template.\0",
    "\nWhen all columns are marked, press CTRL+ENTER (Ctrl+J on a terminal) to go\0"
    "on to matching the fields.  ESC twice returns to the parameter screen.\0",
};

// Topic 12: templates; also the last page of topics 13 and 14.
constexpr HelpBlock kTemplates1Text[] = {
    "                             Templates Overview\0",
    "\nA template is a conversion setup saved under a name, so that files laid out\0"
    "alike can be converted again without describing them anew.  A template\0"
    "remembers:\0"
    "  - the format of the file, delimited or columnar;\0"
    "  - the comment indicator and the header record number;\0"
    "  - for a delimited file, the separator and surround characters;\0"
    "  - for a columnar file, the columns you marked;\0"
    "  - the fields of the file and how they are matched to the Kelvanmoore\0"
    "    fields, with the formats chosen for names, cities and dates.\0",
    "\nWhen you complete the matching of a new setup, or change the setup of a\0"
    "template you used, you are offered to save it as a template.  Choose Saved\0"
    "Template on the main menu to use one: its screens then open with the\0"
    "template's settings, which you can still change.\0",
    "\nAll templates are kept in the file MLTEMPLS.DAT in the program directory.\0",
};

// Topic 13: template selection.
constexpr HelpBlock kSelectTemplate1Text[] = {
    "                            Selecting a Template\0",
    "\nThis list shows the saved templates, each with its kind (D delimited,\0"
    "C columnar), its field count and its header record; \"more\" beside the\0"
    "first or last row says more templates lie above or below.  Choose one to\0"
    "set up the conversion of your file: select it with the arrow keys (PgUp\0"
    "and PgDn move by a page) and press ENTER.  The screens of the template's\0"
    "file format then open with its settings, which you can check and change,\0"
    "and name the template on their first status.  When the list was opened\0"
    "with F2 while saving a template, ENTER takes the name of the selected one.\0",
    "\nESC returns to the screen before without choosing a template.\0",
    "\nDel deletes the selected template once you confirm with ENTER (ESC cancels).\0",
};

// Topic 14: save template dialog.
constexpr HelpBlock kSaveTemplate1Text[] = {
    "                              Saving a Template\0",
    "\nYour setup is new, or differs from the template you started from, so you\0"
    "are offered to save it as a template before the conversion starts.\0",
    "\n  - ESC goes on without saving.\0"
    "  - Type a name of up to 40 characters and press ENTER to save the setup\0"
    "    under that name.  Ins switches between overwriting and inserting.\0"
    "  - F2 shows the list of the saved templates; select one and press ENTER\0"
    "    to take its name, which you can then type over.\0",
    "\nWhen the name is that of a saved template, you are asked to confirm:\0"
    "ENTER replaces that template, ESC lets you enter another name.\0",
};

// Topic 15: fields parsed into several.
constexpr HelpBlock kParsedFieldsText[] = {
    "                                Parsed Fields\0",
    "\nSome fields of your file hold several items at once: a whole name, a city\0"
    "with its state and ZIP code, a phone number with its area code, or a date.\0"
    "Kelvanmoore keeps each item in a field of its own, so the value is split\0"
    "up (parsed) during the conversion.\0",
    "\nTo have a field parsed, match every Kelvanmoore field it holds to that one\0"
    "field of your file, one after the other, as you match any field:\0"
    "  Mr. John P. Smith        SALUTATION, FIRST NAME, MIDDLE NAME, LAST NAME\0"
    "  Springfield, IL 62701    CITY, STATE, ZIP (and ZIP4EXT for 62701-1234)\0"
    "  (800) 123-4567           AREA CODE, PHONE (or WORK or FAX AREA CODE, PHONE)\0"
    "  1/2/1965                 DATE OF BIRTH, written as 19650102\0",
    "\nAt the second name or city/state/ZIP match, and at once for DATE OF BIRTH,\0"
    "a window asks how the field is laid out; phone numbers need none.  Only\0"
    "fields of one group can share a field of your file.  The Help Index has a\0"
    "topic for each group: Name Field Format Selection, City/State Format\0"
    "Selection, Phone Numbers and Date Format Selection.  F6 shows the result.\0",
};

// Topic 18: the browse window.
constexpr HelpBlock kBrowseText[] = {
    "                              Browsing the File\0",
    "\nThe browse window shows your file one line to a row, so that you can look\0"
    "at the data while you describe it.  F2 opens it on the main menu, on the\0"
    "parameter screens and on the matching screen; it changes nothing in the\0"
    "file or in your setup.\0",
    "\n  Up, Down               one line up or down\0"
    "  PgUp, PgDn             one page up or down\0"
    "  CTRL+PgUp, CTRL+PgDn   the first or the last page\0"
    "  Left, Right            one column to the left or right\0"
    "  CTRL+Left, CTRL+Right  one screen width to the left or right\0"
    "  Home, End              the first column, or the end of the longest line\0"
    "  ESC                    closes the window; the screen before is as it was\0",
    "\nThe row above the file tells which lines and columns are shown, and how\0"
    "many lines the file has and how long its longest line is.  A tab character\0"
    "shows as a small circle (\t); blanks at the end of a line are not shown.\0",
};

// Topic 19: picking the header record from the file's lines.
constexpr HelpBlock kHeaderRecordText[] = {
    "                                Header Record\0",
    "\nMany files begin with a line that names the fields instead of holding\0"
    "data, such as  NAME,ADDRESS,CITY,STATE,ZIP.  F3 on the header record field\0"
    "of a parameter screen lists the lines of your file, so that you can point\0"
    "at that line instead of counting: move the selector bar onto it and press\0"
    "ENTER.  Its number goes into the field, and on the matching screen your\0"
    "fields carry its names.  ESC returns without changing the field.\0",
    "\n  Up, Down               the selector bar one line up or down\0"
    "  PgUp, PgDn             the bar to the top or bottom row, then a page on\0"
    "  CTRL+PgUp, CTRL+PgDn   the first or the last page\0"
    "  Left, Right            one column to the left or right\0"
    "  CTRL+Left, CTRL+Right  one screen width to the left or right\0"
    "  Home, End              the first column, or the end of the longest line\0",
    "\nThe row above the list gives the number of the line under the bar.  The\0"
    "header record and the lines above it are not imported.  When your file has\0"
    "no header record, leave the field blank.\0",
};

// Topic 20: workbooks.
constexpr HelpBlock kWorkbooksText[] = {
    "                                  Workbooks\0",
    "\nAn Excel workbook (.xlsx, .xlsm, .xls) or an OpenDocument spreadsheet (.ods)\0"
    "is read as it is, known by its content and not by its name.  One sheet is\0"
    "read: at first the first visible sheet that holds data.  F3 on the main menu\0"
    "lists the sheets with their rows and reads another; the setup made so far\0"
    "is then forgotten (you are asked first when fields are matched).\0",
    "\nEach row becomes one line, its cells written as the sheet shows them: text\0"
    "as it stands; numbers without exponents, to 15 digits; ZIP codes and phone\0"
    "numbers in their cell's format (02108, (617) 555-0100); dates as 1985-03-07\0"
    "and times as 14:30; TRUE or FALSE; a formula's last value; a line end in a\0"
    "cell as one blank.\0",
    "\nThe sheet is read as a delimited file with separator , and surround \", which\0"
    "cannot be changed: choose Delimited File or a delimited Saved Template.  The\0"
    "comment indicator starts empty and the header record is guessed as for any\0"
    "file.  A workbook protected by a password cannot be read.\0",
};

// Pages are defined from the last to the first throughout this part, because each takes the
// address of the one after it, which must already be declared. A page given no second value is the
// end of its topic.
constexpr HelpPage kMainMenu2{kMainMenu2Text};
// The page views the array of blocks and does not copy it. That is sound because the arrays and
// pages at namespace scope live as long as the program.
constexpr HelpPage kMainMenu1{kMainMenu1Text, &kMainMenu2};

// To add a page to a topic, define it above its predecessor and give its address there; the
// catalogue names just the first page of the chain and needs no change.
constexpr HelpPage kDelimited4{kDelimited4Text};
// The page with the guessing rules, which leads on to the one about records across lines.
constexpr HelpPage kDelimited3{kDelimited3Text, &kDelimited4};
// Links the comment indicator and header record to the guessing rules that may have filled in the
// latter.
constexpr HelpPage kDelimited2{kDelimited2Text, &kDelimited3};
// The head of the chain of four pages, and the one that stands in the catalogue for topic 2.
constexpr HelpPage kDelimited1{kDelimited1Text, &kDelimited2};

// The one page of topic 3 defined here, since it links to nothing that is made at run time. Its
// address is needed twice: helpCatalogue() hands it to the header name pages as the page to follow
// them, and lists it as topic 11.
constexpr HelpPage kMatchup7{kMatchup7Text};

// A topic of a single page, so it has no next page to point to.
constexpr HelpPage kColumnar1{kColumnar1Text};

// Holds the worked example and the special cases of the name formats.
constexpr HelpPage kNameFormat2{kNameFormat2Text};
// The first page explains the choice, the second shows it on sample fields. Both are fixed text,
// unlike the city and date topics, whose lists are put together at run time.
constexpr HelpPage kNameFormat1{kNameFormat1Text, &kNameFormat2};

// Another single page; the index lists its topic first although it is the eighth in the catalogue.
constexpr HelpPage kOverview1{kOverview1Text};

// Its heading, "Parsed Fields", is the same as that of topic 15, but the two are separate pages
// with different texts.
constexpr HelpPage kFormatOverview2{kFormatOverview2Text};
// Topic 9 is this table of samples followed by the page on when the format window appears.
constexpr HelpPage kFormatOverview1{kFormatOverview1Text, &kFormatOverview2};

// The end of topic 10, with the F8 proposal and the shading of columns.
constexpr HelpPage kMarking3{kMarking3Text};
// Links marking by hand to the proposal by F8, whose text builds on the keys explained here.
constexpr HelpPage kMarking2{kMarking2Text, &kMarking3};
// The head of topic 10, which describes the screen before the keys that work on it.
constexpr HelpPage kMarking1{kMarking1Text, &kMarking2};

// One object shared by three chains: it is topic 12 itself and the last page of topics 13 and 14.
// Sharing works because it has no next page; a page added after it would appear at the end of all
// three.
constexpr HelpPage kTemplates1{kTemplates1Text};

// Topic 15, a short guide to all groups of parsed fields. It names index titles such as Phone
// Numbers in its text, which must match the titles in kIndex.
constexpr HelpPage kParsedFields1{kParsedFieldsText};
// The phone page of topic 3 on its own, so that the topic ends with it.
constexpr HelpPage kPhones1{kMatchup5Text};
// The key table in this text has much in common with that of the header record page, yet each is
// written out by itself, so a changed key has to be edited in both.
constexpr HelpPage kBrowse1{kBrowseText};
// Here Up and Down move a selector bar and do not scroll, which is why its key table differs from
// that of the browse page in the first two rows.
constexpr HelpPage kHeaderRecord1{kHeaderRecordText};
// Topic 20, the last in the catalogue's list and also the last in the index.
constexpr HelpPage kWorkbooks1{kWorkbooksText};
// After its own page the topic goes on to the templates overview, so a reader who opens the help
// from the list also learns what a template holds.
constexpr HelpPage kSelectTemplate1{kSelectTemplate1Text, &kTemplates1};
// Leads to the same page object as kSelectTemplate1. Links run forward only, so a page may have
// any number of pages before it.
constexpr HelpPage kSaveTemplate1{kSaveTemplate1Text, &kTemplates1};

// The order here is a reading order and not that of the catalogue's pages: the overview comes
// first here but is eighth there. There are twenty entries, one for each topic page in the
// catalogue, so a new topic needs an entry here as well as a page in helpCatalogue().
constexpr HelpIndexEntry kIndex[] = {
    {HelpTopic::kOverview, "ASCII Conversion Overview"},
    {HelpTopic::kMainMenu, "Main Menu"},
    {HelpTopic::kBrowse, "Browsing the File"},
    {HelpTopic::kDelimitedScreen, "Delimited File Screen"},
    {HelpTopic::kColumnarScreen, "Columnar File Screen "},
    {HelpTopic::kHeaderRecord, "Header Record"},
    {HelpTopic::kMarkingColumns, "Marking Columns"},
    {HelpTopic::kMatchup, "Matching Up Fields"},
    {HelpTopic::kParsedFields, "Parsed Fields"},
    {HelpTopic::kPreview, "Preview and Suggested Matches"},
    {HelpTopic::kMatchupErrors, "Fixing Errors during Matchup"},
    {HelpTopic::kFormatOverview, "Field Format Selection Overview"},
    {HelpTopic::kNameFormat, "Name Field Format Selection"},
    {HelpTopic::kCityStateFormat, "City/State Format Selection"},
    {HelpTopic::kPhoneNumbers, "Phone Numbers"},
    {HelpTopic::kDateFormat, "Date Format Selection"},
    {HelpTopic::kTemplates, "Template Overview"},
    {HelpTopic::kSelectingTemplate, "Selecting a Template"},
    {HelpTopic::kSavingTemplate, "Saving a Template"},
    {HelpTopic::kWorkbooks, "Workbooks"},
};

}  // namespace

// The header names that F7 knows, made from its table so that the help cannot
// differ from it: "names \x1A fields", wrapped, over as many pages as needed.
class HeaderNamePages {
 public:
  // Builds the pages in three stages: the table becomes wrapped rows, the rows become one text per
  // page, and then the texts are given blocks and pages that point at them. `after` is the page to
  // follow the last generated one, or null to end the topic there; it is kept as a pointer, so it
  // has to outlive this object. The table must yield at least one row, as first() needs a page to
  // return.
  explicit HeaderNamePages(const HelpPage* after) {
    // Rows of all entries go into one list first, since the wrapping decides how many there are
    // and thus where the pages divide.
    std::vector<std::string> rows;
    // Each entry of the table is one group of header names that lead to the same fields, and it
    // becomes one or more rows in table order.
    for (const HeaderSynonyms& row : headerSynonymTable()) {
      // Collects the group's names with commas between them, which is also where wrap() prefers to
      // break.
      std::string names;
      for (const char* n : row.names) {
        // Unused places at the end of the list are null, so the first null ends it.
        if (!n) break;
        // The first name goes in bare and each later one after a comma and a blank: three names
        // give "A, B, C".
        names += names.empty() ? n : std::string(", ") + n;
      }
      // Zero marks an unused target, so the count is the number of entries before the first zero:
      // targets 3, 4, 0, 0 give 2. Where no zero is found, std::find returns the end and the whole
      // array counts.
      const size_t count = static_cast<size_t>(std::find(row.targets.begin(), row.targets.end(), int16_t{0}) -
                                               row.targets.begin());
      // The span is cut to `count` so that the zeros behind the real targets are not described.
      // The arrow is part of the text before wrapping, so names and fields together are measured
      // against the width.
      wrap(rows, "  " + names + " \x1A " + describeTargets(std::span(row.targets.data(), count)));
    }
    // Two of the 19 rows go to the heading and the blank row below it, which leaves 17 for names.
    const size_t perPage = kRows - 2;
    // Cuts the rows into pages of 17: with 40 rows the pages hold 17, 17 and 6. The cut goes by
    // number alone, so the indented second row of a long entry may open a page.
    for (size_t first = 0; first < rows.size(); first += perPage) {
      // The later pages repeat the heading with "(continued)", in the manner of the pages written
      // by hand.
      std::string text = centred(first == 0 ? "Header Names" : "Header Names (continued)");
      // Ends the heading line. The name rows follow in the same block, so a generated page has one
      // block where a written page has several.
      text.push_back('\0');
      // This \n has no NUL after it: it becomes the first character of the first name row, which
      // blockRows() then shows as a blank row and the names. The loop's condition makes sure that
      // such a row follows.
      text.push_back('\n');
      // std::min keeps the last page, which may be short, from reading past the end of the rows.
      for (size_t i = first; i < std::min(rows.size(), first + perPage); ++i) {
        text += rows[i];
        // Each row gets its own NUL; after the last one, the NUL behind the string's contents
        // closes the block.
        text.push_back('\0');
      }
      // No pointer to the text may be taken yet. Growing the vector can move the strings, and a
      // short string keeps its characters inside the object itself, so its address would change.
      texts_.push_back(std::move(text));
    }
    // Both vectors get their full size before any address in them is taken. Adding elements one at
    // a time in the loop below could move the earlier ones and leave the spans and next pointers
    // dangling.
    pages_.resize(texts_.size());
    blocks_.resize(texts_.size());
    // The three vectors run in parallel: page i shows block i, which points at text i.
    for (size_t i = 0; i < texts_.size(); ++i) {
      // Valid as long as texts_ is left alone, and nothing changes it after the constructor.
      blocks_[i] = texts_[i].c_str();
      // A span over exactly one element of blocks_, as the whole page is one block.
      pages_[i].blocks = std::span<const HelpBlock>(&blocks_[i], 1);
      // The next page may be linked before it has been filled in, since its address is already
      // fixed. The last page gets `after`: for two pages, the first points at the second and the
      // second at `after`.
      pages_[i].next = i + 1 < texts_.size() ? &pages_[i + 1] : after;
    }
  }
  // A copy would bring its own vectors, but its pages would still point into those of the
  // original. Declaring these deleted also means that no move operations are generated, so the
  // object stays where it was built.
  HeaderNamePages(const HeaderNamePages&) = delete;
  HeaderNamePages& operator=(const HeaderNamePages&) = delete;
  // The page stays owned by this object, so the pointer is good for as long as the object lives;
  // the ones made in helpCatalogue() are static for that reason.
  const HelpPage* first() const { return &pages_.front(); }

 private:
  // The size of the text area for generated pages: rows for the whole page with its heading, and
  // columns for one row. The pages written by hand do not use these, so a changed size would mean
  // new line breaks in their texts as well.
  static constexpr size_t kRows = 19, kWidth = 77;

  // Half of the free columns go in front, rounded down: "Header Names" has 12 characters, so (77 -
  // 12) / 2 gives 32 blanks, and with "(continued)" its 24 characters get 26. The heading must not
  // be longer than kWidth, as the subtraction is unsigned.
  static std::string centred(const std::string& heading) {
    return std::string((kWidth - heading.size()) / 2, ' ') + heading;
  }
  // Continued rows are indented under the names.
  static void wrap(std::vector<std::string>& rows, std::string text) {
    // A text of exactly 77 characters still fits and is not broken. What is left after each cut is
    // measured again with its new indent, so a long entry may take several rows.
    while (text.size() > kWidth) {
      // Between two names where it can, so that no name is broken up.
      size_t cut = text.rfind(", ", kWidth - 1);
      // Without a comma in reach, or with one so near the start that hardly anything would stand
      // on the row, the break falls on the last blank at index 77 or before. The row then has at
      // most 77 characters, and the blank itself is dropped.
      if (cut == std::string::npos || cut < 8) cut = text.rfind(' ', kWidth);
      else ++cut;
      // After a break at a comma, `cut` has been moved one on, so the comma stays at the end of
      // this row. The search began at index 76 at the latest, which keeps the row within 77
      // characters even with the comma.
      rows.push_back(text.substr(0, cut));
      // Skips the blanks at the break and sets the rest in by six, four further than the two
      // blanks of a first row. For example, a text of 100 characters with its comma at index 70
      // gives a row of 71; the rest starts at index 72, and its 28 characters become 34 with the
      // indent.
      text = "      " + text.substr(text.find_first_not_of(' ', cut));
    }
    // The last or only row. A text that fitted from the start comes here unchanged.
    rows.push_back(text);
  }

  // Owns the characters of the pages. blocks_ points into these strings and pages_ into blocks_,
  // so none of the three may be resized or altered once the constructor is done.
  std::vector<std::string> texts_;
  // One pointer for each page, kept in a vector because a page holds a span and needs an array
  // that outlives it.
  std::vector<HelpBlock> blocks_;
  // The linked pages themselves; outside pages point to the first of them through first().
  std::vector<HelpPage> pages_;
};

// Puts the whole help together on the first call and returns the same catalogue from then on. The
// statics are initialised from top to bottom, so each page is declared after the one it points to.
// They last until the program ends, and so do the pointers between them; C++ also makes their
// first initialisation safe when several threads call at once.
const HelpCatalogue& helpCatalogue() {
  // The chain of topic 3 is built from its end: the generated header names lead to kMatchup7,
  // which closes the topic. Read forwards it is matchup1 to matchup6, preview, suggest, suggest2,
  // the header names and kMatchup7.
  static const HeaderNamePages headerNames(&kMatchup7);
  static const HelpPage suggest2{kSuggest2Text, headerNames.first()};
  static const HelpPage suggest{kSuggestText, &suggest2};
  static const HelpPage preview{kPreviewText, &suggest};
  // Topic 17: the preview page, F7's pages and the header names, without the
  // rest of topic 3.
  static const HeaderNamePages previewHeaderNames(nullptr);
  // The same texts need page objects of their own here, as a page stores its one next page:
  // suggest2 leads to names that go on to kMatchup7, while this one leads to names that end the
  // topic.
  static const HelpPage suggest2Alone{kSuggest2Text, previewHeaderNames.first()};
  // Uses the same blocks as `suggest`, so an edit of the text reaches both topics.
  static const HelpPage suggestAlone{kSuggestText, &suggest2Alone};
  // The first page of topic 17, and the one the catalogue lists for it.
  static const HelpPage previewAlone{kPreviewText, &suggestAlone};
  // From here on the chain belongs to topic 3 alone. These pages are made here and not beside the
  // other fixed ones because they lead, by way of the preview, to pages that exist at run time
  // only.
  static const HelpPage matchup6{kMatchup6Text, &preview};
  // Followed by the birth dates; the catalogue's topic on phone numbers uses kPhones1 instead,
  // which ends after the same text.
  static const HelpPage matchup5{kMatchup5Text, &matchup6};
  static const HelpPage matchup4{kMatchup4Text, &matchup5};
  static const HelpPage matchup3{kMatchup3Text, &matchup4};
  static const HelpPage matchup2{kMatchup2Text, &matchup3};
  // The head of topic 3; all its other pages are reached from this one.
  static const HelpPage matchup1{kMatchup1Text, &matchup2};
  // Static because cityBlocks keeps the address of its characters. The string must not be changed
  // after that line.
  static const std::string cityList = cityFormatList();
  // Joins fixed and generated blocks into one page: heading, intro, the formats from the table,
  // and the example. Their rows come to 1, 3, the number of formats plus 1, and 7, so a page of 19
  // rows has room for seven formats. The array is static too, since the page views it.
  static const HelpBlock cityBlocks[] = {kCityFormatIntro[0], kCityFormatIntro[1], cityList.c_str(),
                                         kCityFormatAfter};
  static const HelpPage cityFormat2{kCityFormat2Text};
  // Followed by the page on state names, foreign postcodes and lost zeros.
  static const HelpPage cityFormat1{cityBlocks, &cityFormat2};
  // The list and the lines after it are one block, as the page had them.
  static const std::string dateText = dateFormatList() + blockLines(kDateFormatAfter);
  // Two blocks: the heading and the joined text. The pointer from c_str() stays valid because
  // dateText is static and not altered.
  static const HelpBlock dateBlocks[] = {kDateFormatIntro, dateText.c_str()};
  static const HelpPage dateFormat1{dateBlocks};
  // The pages stand in the order of the topic numbers used in the comments above, from 1 for the
  // main menu to 20 for the workbooks. No entry names its topic, so the position is what tells
  // them apart: a new page belongs at the end, and one put in the middle would shift all those
  // after it.
  static const HelpCatalogue catalogue{
      {&kMainMenu1, &kDelimited1, &matchup1, &kColumnar1, &kNameFormat1, &cityFormat1, &dateFormat1,
       &kOverview1, &kFormatOverview1, &kMarking1, &kMatchup7, &kTemplates1, &kSelectTemplate1,
       &kSaveTemplate1, &kParsedFields1, &kPhones1, &previewAlone, &kBrowse1, &kHeaderRecord1,
       &kWorkbooks1},
      kIndex,
  };
  // A reference to the static object, so callers neither own nor free it and may keep pointers to
  // its pages.
  return catalogue;
}

// Splits a block into the rows to be shown. The views point into the block itself, so it must
// outlive them, which holds for the literals and the static strings of the catalogue. An empty
// block gives no rows. For example, "\nTo mark a column:\0" followed by one more line gives three
// rows: a blank one and the two lines.
std::vector<std::string_view> blockRows(HelpBlock block) {
  std::vector<std::string_view> rows;
  // Stops at the first empty line, so an empty line cannot serve as a blank row within a block.
  for (const char* line = block; *line != '\0'; line += std::strlen(line) + 1) {
    std::string_view text(line);
    // front() may be called without a check, since the loop's condition has ruled out an empty
    // line. Just one \n at the start of a line has this meaning; others would stay in the row as
    // characters.
    if (text.front() == '\n') {
      // Adds an empty view as the blank row in front of the text.
      rows.emplace_back();
      text.remove_prefix(1);
      // A line made of \n alone stands for one blank row; without this test it would give two.
      if (text.empty()) continue;
    }
    // The row keeps its leading blanks, which carry the indents and the centring of the headings.
    rows.push_back(text);
  }
  return rows;
}

}  // namespace ac
