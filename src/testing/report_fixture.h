// A small printed report: a page title, a header record on line 3, rule
// lines, and the title and header repeated on the second page. Columns:
// NAME 1-15, CITY 16-29, STATE 30-35, ZIP 36-40.
#pragma once

namespace ac::testing {

inline constexpr char kReport[] =
    "CUSTOMER REPORT                         PAGE 1\r\n"  // 1
    "\r\n"                                                // 2
    "NAME           CITY          STATE ZIP\r\n"          // 3: the header record
    "-------------- ------------- ----- -----\r\n"        // 4
    "Smith John     Springfield   IL    62704\r\n"        // 5
    "Doe Jane       Leeds         YK    12345\r\n"        // 6
    "\r\n"                                                // 7
    "CUSTOMER REPORT                         PAGE 2\r\n"  // 8
    "NAME           CITY          STATE ZIP\r\n"          // 9
    "-------------- ------------- ----- -----\r\n"        // 10
    "Roe Rick       York          NY    10001\r\n";       // 11
inline constexpr int kReportHeader = 3;

}  // namespace ac::testing
