#!/usr/bin/python3
# Writes the small legacy workbook the .xls reader's tests read:
#   /usr/bin/python3 tools/make_reader_xls.py src/engine/lines/readers/testdata/reader.xls
# (Debian's python3-xlwt). One cell of each kind FreeXL gives, and a hidden
# second sheet, which the reader counts visible.
import datetime
import sys

import xlwt

book = xlwt.Workbook(encoding="utf-8")
people = book.add_sheet("People")
date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
stamp = xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM")
clock = xlwt.easyxf(num_format_str="HH:MM")
zip_code = xlwt.easyxf(num_format_str="00000")

for col, head in enumerate(["Name", "Age", "Rate", "Born", "Seen", "At", "Member", "Zip"]):
    people.write(0, col, head)
people.write(1, 0, "José Núñez")
people.write(1, 1, 42)
people.write(1, 2, 0.1 + 0.2)
people.write(1, 3, datetime.date(1962, 3, 14), date)
people.write(1, 4, datetime.datetime(1985, 3, 7, 14, 30), stamp)
people.write(1, 5, datetime.time(9, 5), clock)
people.write(1, 6, True)
people.write(1, 7, 2108, zip_code)
# Row 3 is missing; row 4 has a gap at B and a midnight date-time.
people.write(3, 0, "Ann")
people.write(3, 2, 1234567.5)
people.write(3, 4, datetime.datetime(2001, 1, 2), stamp)

notes = book.add_sheet("Notes")
notes.write(0, 0, "hidden")
notes.visibility = 1

book.save(sys.argv[1])
