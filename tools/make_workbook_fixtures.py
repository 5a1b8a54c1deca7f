#!/usr/bin/python3
"""Writes the committed workbook fixtures and, beside each, the CSV of the
same values as the workbook reader writes them: UTF-8 with a byte-order mark,
every value quoted, CR LF after each row, zeros kept, dates in ISO, trailing
empty cells dropped, a line end inside a cell as one blank.

  mailing_1904.xlsx  openpyxl, the 1904 date system
  mailing_ods.ods    odfpy, as a spreadsheet program writes one
  mailing_xls.xls    xlwt (BIFF8): no number formats reach the reader, so ZIP
                     codes and phones are text and there is no boolean column

Run with Debian's python3-openpyxl, python3-odf and python3-xlwt:
  /usr/bin/python3 tools/make_workbook_fixtures.py [FOLDER]
FOLDER defaults to src/engine/lines/readers/fixtures. The files come out the
same on every run, so a change to them is a change to this script.
"""

import datetime as dt
import os
import sys
import zipfile

import openpyxl
import xlwt
from odf import dc, number, style, table, teletype, text
from odf.opendocument import OpenDocumentSpreadsheet
from openpyxl.utils.datetime import CALENDAR_MAC_1904

# Zip entries and document properties get this time, so the bytes stay put.
FIXED_TIME = dt.datetime(2024, 1, 2, 3, 4, 5)


# A cell: what the workbook holds and the text the reader writes for it.
class Text:
    def __init__(self, value, shown=None):
        self.value = value
        self.shown = value if shown is None else shown


class Zip:  # a number kept with leading zeros by the format 00000
    def __init__(self, value, shown):
        self.value, self.shown = value, shown


class Phone:  # a number shown by a phone format
    def __init__(self, value, shown):
        self.value, self.shown = value, shown


class Number:
    def __init__(self, value, shown):
        self.value, self.shown = value, shown


class Date:
    def __init__(self, value, shown):
        self.value, self.shown = value, shown


class Bool:
    def __init__(self, value):
        self.value = value
        self.shown = "TRUE" if value else "FALSE"


COLUMNS = ["NAME", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE", "BIRTH DATE", "JOINED", "CALL AT",
           "DONATION", "MEMBER", "NOTE"]
MEMBER = COLUMNS.index("MEMBER")

# Row 8 is missing: its line is empty. Row 5 is hidden, which changes nothing.
ROWS = {
    2: [Text("Mr. John A. Smith Jr."), Text("12 Oak Street"), Text("Springfield"), Text("IL"),
        Zip(62704, "62704"), Phone(2175550142, "(217) 555-0142"), Date(dt.date(1962, 3, 14), "1962-03-14"),
        Date(dt.datetime(2020, 1, 15, 9, 30), "2020-01-15 09:30"), Date(dt.time(14, 30), "14:30"),
        Number(25.5, "25.5"), Bool(True), None],
    3: [Text("Doña Inés García"), Text("12 Calle del Sol"), Text("Santa Fe"), Text("NM"),
        Zip(87501, "87501"), Phone(5055550143, "(505) 555-0143"), Date(dt.date(1958, 11, 2), "1958-11-02"),
        Date(dt.datetime(2021, 6, 1, 0, 0), "2021-06-01"), Date(dt.time(9, 5), "09:05"),
        Number(100, "100"), Bool(False), Text("Panadería La Niña")],
    4: [Text("Rev. Thomas O'Neill"), Text("3 Church Lane"), Text("Boston"), Text("MA"),
        Zip(2108, "02108"), Phone(5550123, "555-0123"), Date(dt.date(1949, 12, 24), "1949-12-24"),
        Date(dt.datetime(2019, 11, 30, 17, 45), "2019-11-30 17:45"), None,
        Number(1234567.89, "1234567.89"), Bool(True), Text("Gate code 4411\nRing twice", "Gate code 4411 Ring twice")],
    5: [Text("Mme Zoë Lefèvre"), Text('77 Rue "Royale"'), Text("New Orleans"), Text("LA"),
        Zip(70130, "70130"), Text("504.555.0110"), Date(dt.date(1971, 7, 30), "1971-07-30"),
        Date(dt.datetime(2022, 2, 28, 23, 59), "2022-02-28 23:59"), Date(dt.time(0, 0), "00:00"),
        Number(0.1 + 0.2, "0.3"), Bool(False), Text("Café Lumière")],
    6: [Text("Mr. José Núñez Jr."), Text("480 Brickell Ave, Apt 3"), Text("Miami"), Text("FL"),
        Zip(33131, "33131"), Phone(3055550199, "(305) 555-0199"), Date(dt.date(1980, 1, 5), "1980-01-05"),
        Date(dt.datetime(2023, 7, 4, 12, 0), "2023-07-04 12:00"), Date(dt.time(18, 0), "18:00"),
        Number(-15, "-15"), Bool(True), Text("Leave at door   (back)\tok")],
    7: [Text("Ms. Carmen De La Cruz"), Text("915 Mesa Verde Blvd"), Text("Albuquerque"), Text("NM"),
        Zip(87110, "87110"), Text("(505)555-0187"), Date(dt.date(1905, 3, 1), "1905-03-01")],
    9: [Text("Dr. Alan Brooks PhD"), Text("77 Harbor Road"), Text("Portland"), Text("ME"),
        Zip(4101, "04101"), Phone(2075550110, "(207) 555-0110"), Date(dt.date(2000, 2, 29), "2000-02-29"),
        Date(dt.datetime(2018, 3, 1, 8, 5), "2018-03-01 08:05"), None, Number(50, "50"), None,
        Text("Søren's referral")],
}
HIDDEN_ROW = 5

SECOND_SHEET = "Año 2024"  # a sheet the first-sheet choice passes over
SECOND_ROWS = [["Planning – 2024"], ["Item", "Printed", "Sent"], ["Mailing", 1200, 1200]]

ZIP_FORMAT = "00000"
PHONE_FORMAT = "[<=9999999]###-####;(###) ###-####"
DATE_FORMATS = {dt.date: "dd/mm/yyyy", dt.datetime: "m/d/yy h:mm", dt.time: "h:mm AM/PM"}
# The built-in ones: the codes the legacy format's reader library knows as dates.
XLS_DATE_FORMATS = {dt.date: "M/D/YY", dt.datetime: "M/D/YY h:mm", dt.time: "h:mm AM/PM"}
NUMBER_FORMAT = "#,##0.00"


def csv_text(rows):
    """The reader's text of the header and `rows` (a dict of row number to cells)."""
    lines = []
    for n in range(1, max(rows) + 1):
        shown = [c.shown if c is not None else "" for c in rows.get(n, [])]
        while shown and shown[-1] == "":
            shown.pop()
        lines.append(",".join('"' + s.replace("\n", " ").replace('"', '""') + '"' for s in shown))
    return "\ufeff" + "".join(line + "\r\n" for line in lines)


def all_rows(columns):
    return {1: [Text(c) for c in columns], **ROWS}


def without_member(rows):
    return {n: [c for i, c in enumerate(cells) if i != MEMBER] for n, cells in rows.items()}


def fixed_zip(path):
    """The archive again with every entry at FIXED_TIME, order and compression kept."""
    with zipfile.ZipFile(path) as z:
        entries = [(i, z.read(i)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w") as z:
        for info, data in entries:
            fixed = zipfile.ZipInfo(info.filename, FIXED_TIME.timetuple()[:6])
            fixed.compress_type = info.compress_type
            fixed.external_attr = info.external_attr
            z.writestr(fixed, data)


def write_xlsx(path):
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    wb.properties.created = wb.properties.modified = FIXED_TIME
    ws = wb.active
    ws.title = "Contacts"
    for n, cells in all_rows(COLUMNS).items():
        for col, cell in enumerate(cells, start=1):
            if cell is None:
                continue
            c = ws.cell(row=n, column=col, value=cell.value)
            if isinstance(cell, Zip):
                c.number_format = ZIP_FORMAT
            elif isinstance(cell, Phone):
                c.number_format = PHONE_FORMAT
            elif isinstance(cell, Date):
                c.number_format = DATE_FORMATS[type(cell.value)]
            elif isinstance(cell, Number):
                c.number_format = NUMBER_FORMAT
    # One date by the built-in short date rather than a code of its own.
    ws.cell(row=3, column=COLUMNS.index("BIRTH DATE") + 1).number_format = "mm-dd-yy"
    ws.row_dimensions[HIDDEN_ROW].hidden = True
    second = wb.create_sheet(SECOND_SHEET)
    for r, values in enumerate(SECOND_ROWS, start=1):
        for col, v in enumerate(values, start=1):
            second.cell(row=r, column=col, value=v)
    second.merge_cells("A1:B1")
    wb.save(path)
    fixed_zip(path)


def ods_cell(cell, styles):
    if cell is None:
        return table.TableCell()
    if isinstance(cell, (Text, Phone)):
        c = table.TableCell(valuetype="string")
        # Several lines as several paragraphs; blanks, tabs as teletype writes them.
        for line in (cell.shown if isinstance(cell, Phone) else cell.value).split("\n"):
            p = text.P()
            teletype.addTextToElement(p, line)
            c.addElement(p)
        return c
    if isinstance(cell, Zip):
        c = table.TableCell(valuetype="float", value=str(cell.value), stylename=styles["zip"])
        c.addElement(text.P(text=cell.shown))
        return c
    if isinstance(cell, Number):
        c = table.TableCell(valuetype="float", value=repr(float(cell.value)), stylename=styles["number"])
        c.addElement(text.P(text=f"{cell.value:,.2f}"))
        return c
    if isinstance(cell, Bool):
        c = table.TableCell(valuetype="boolean", booleanvalue="true" if cell.value else "false")
        c.addElement(text.P(text=cell.shown))
        return c
    v = cell.value
    # The cell's own text is the sheet's display form: the reader must go by the value.
    if isinstance(v, dt.datetime):
        c = table.TableCell(valuetype="date", datevalue=v.strftime("%Y-%m-%dT%H:%M:%S"), stylename=styles["datetime"])
        c.addElement(text.P(text=v.strftime("%m/%d/%y %H:%M")))
    elif isinstance(v, dt.date):
        c = table.TableCell(valuetype="date", datevalue=v.isoformat(), stylename=styles["date"])
        c.addElement(text.P(text=v.strftime("%m/%d/%y")))
    else:
        c = table.TableCell(valuetype="time", timevalue=v.strftime("PT%HH%MM%SS"), stylename=styles["time"])
        c.addElement(text.P(text=v.strftime("%I:%M %p")))
    return c


def ods_styles(doc):
    zip_style = number.NumberStyle(name="N_ZIP")
    zip_style.addElement(number.Number(decimalplaces="0", minintegerdigits="5"))
    amount = number.NumberStyle(name="N_AMOUNT")
    amount.addElement(number.Number(decimalplaces="2", minintegerdigits="1", grouping="true"))
    date = number.DateStyle(name="N_DATE")
    for part in (number.Month(style="long"), number.Text(text="/"), number.Day(style="long"),
                 number.Text(text="/"), number.Year()):
        date.addElement(part)
    datetime = number.DateStyle(name="N_DATETIME")
    for part in (number.Month(style="long"), number.Text(text="/"), number.Day(style="long"),
                 number.Text(text="/"), number.Year(), number.Text(text=" "), number.Hours(style="long"),
                 number.Text(text=":"), number.Minutes(style="long")):
        datetime.addElement(part)
    time = number.TimeStyle(name="N_TIME")
    for part in (number.Hours(style="long"), number.Text(text=":"), number.Minutes(style="long"),
                 number.Text(text=" "), number.AmPm()):
        time.addElement(part)
    out = {}
    for key, data in (("zip", zip_style), ("number", amount), ("date", date), ("datetime", datetime),
                      ("time", time)):
        doc.automaticstyles.addElement(data)
        cell_style = style.Style(name="ce_" + key, family="table-cell", datastylename=data.getAttribute("name"))
        doc.automaticstyles.addElement(cell_style)
        out[key] = cell_style
    return out


def write_ods(path):
    doc = OpenDocumentSpreadsheet()
    doc.meta.addElement(dc.Date(text=FIXED_TIME.isoformat()))
    styles = ods_styles(doc)
    rows = all_rows(COLUMNS)
    sheet = table.Table(name="Contacts")
    for n in range(1, max(rows) + 1):
        row = table.TableRow()
        if n == HIDDEN_ROW:
            row.setAttribute("visibility", "collapse")
        cells = rows.get(n, [])
        for cell in cells:
            row.addElement(ods_cell(cell, styles))
        # The rest of the row, as spreadsheet programs end one.
        row.addElement(table.TableCell(numbercolumnsrepeated=str(1024 - len(cells))))
        sheet.addElement(row)
    tail = table.TableRow(numberrowsrepeated="1048566")
    tail.addElement(table.TableCell(numbercolumnsrepeated="1024"))
    sheet.addElement(tail)
    doc.spreadsheet.addElement(sheet)

    second = table.Table(name=SECOND_SHEET)
    for r, values in enumerate(SECOND_ROWS):
        row = table.TableRow()
        for i, v in enumerate(values):
            if i > 0 and v == values[i - 1]:
                continue  # one cell repeated, as spreadsheet programs write equal neighbours
            if isinstance(v, str):
                c = table.TableCell(valuetype="string")
                c.addElement(text.P(text=v))
            else:
                c = table.TableCell(valuetype="float", value=str(v))
                c.addElement(text.P(text=str(v)))
            if i + 1 < len(values) and values[i + 1] == v:
                c.setAttribute("numbercolumnsrepeated", "2")
            if r == 0 and i == 0:
                c.setAttribute("numbercolumnsspanned", "2")
            row.addElement(c)
        if r == 0:
            row.addElement(table.CoveredTableCell())
        second.addElement(row)
    doc.spreadsheet.addElement(second)
    doc.save(path)
    fixed_zip(path)


def write_xls(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Contacts")
    formats = {t: xlwt.easyxf(num_format_str=f) for t, f in XLS_DATE_FORMATS.items()}
    for n, cells in without_member(all_rows(COLUMNS)).items():
        for col, cell in enumerate(cells):
            if cell is None:
                continue
            if isinstance(cell, Date):
                ws.write(n - 1, col, cell.value, formats[type(cell.value)])
            elif isinstance(cell, Number):
                ws.write(n - 1, col, cell.value)
            else:
                # No number format reaches the reader: a ZIP or a phone is the text it shows.
                ws.write(n - 1, col, cell.shown if isinstance(cell, (Zip, Phone)) else cell.value)
    ws.row(HIDDEN_ROW - 1).hidden = True
    second = wb.add_sheet(SECOND_SHEET)
    second.write_merge(0, 0, 0, 1, SECOND_ROWS[0][0])
    for r, values in enumerate(SECOND_ROWS[1:], start=1):
        for col, v in enumerate(values):
            second.write(r, col, v)
    wb.save(path)


def write_csv(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(csv_text(rows))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "engine", "lines",
                                                               "readers", "fixtures")
    os.makedirs(folder, exist_ok=True)
    write_xlsx(os.path.join(folder, "mailing_1904.xlsx"))
    write_csv(os.path.join(folder, "mailing_1904.csv"), all_rows(COLUMNS))
    write_ods(os.path.join(folder, "mailing_ods.ods"))
    write_csv(os.path.join(folder, "mailing_ods.csv"), all_rows(COLUMNS))
    write_xls(os.path.join(folder, "mailing_xls.xls"))
    write_csv(os.path.join(folder, "mailing_xls.csv"), without_member(all_rows(COLUMNS)))


if __name__ == "__main__":
    main()
