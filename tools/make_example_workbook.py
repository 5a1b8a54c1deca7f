#!/usr/bin/python3
"""Writes examples/mailing_list.xlsx from examples/mailing_list.csv: the
mailing-list sample as a spreadsheet user sends it, the birth dates as date
cells, everything else as the text it is, and a second sheet of notes that
the first-sheet choice passes over (F3 lists both).

Run with Debian's python3-openpyxl:
  /usr/bin/python3 tools/make_example_workbook.py [CSV [XLSX]]
The workbook comes out the same on every run.
"""

import csv
import datetime as dt
import os
import sys
import zipfile

import openpyxl

FIXED_TIME = dt.datetime(2024, 1, 2, 3, 4, 5)


def fixed_zip(path):
    """The archive again with every entry at FIXED_TIME, so the bytes stay put."""
    with zipfile.ZipFile(path) as z:
        entries = [(i, z.read(i)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w") as z:
        for info, data in entries:
            fixed = zipfile.ZipInfo(info.filename, FIXED_TIME.timetuple()[:6])
            fixed.compress_type = info.compress_type
            fixed.external_attr = info.external_attr
            z.writestr(fixed, data)


def main():
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(examples, "mailing_list.csv")
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(examples, "mailing_list.xlsx")
    with open(source, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    birth = rows[0].index("BIRTH DATE")

    wb = openpyxl.Workbook()
    wb.properties.created = wb.properties.modified = FIXED_TIME
    ws = wb.active
    ws.title = "Contacts"
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row, start=1):
            if not value:
                continue
            cell = ws.cell(row=r, column=c, value=value)
            if r > 1 and c - 1 == birth:
                cell.value = dt.datetime.strptime(value, "%m/%d/%Y").date()
                cell.number_format = "mm/dd/yyyy"
    ws.column_dimensions["A"].width = 28
    notes = wb.create_sheet("Notes")
    notes["A1"] = "The Contacts sheet is the sample mailing list; its birth dates are date cells."
    wb.save(target)
    fixed_zip(target)


if __name__ == "__main__":
    main()
