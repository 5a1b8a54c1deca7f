#!/usr/bin/env bash
# Starts the program on a bundled sample the way the host does: a scratch
# folder under build/, a parameter file of eight lines, one argument.
#   tools/demo.sh [delimited|columnar|utf8|utf8-columnar|xlsx]
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-delimited}
# The UTF-8 samples' salutations hold DOÑA, so their table is in UTF-8 too.
salutations=SALUTAT.TBL
case "$kind" in
  delimited) sample=mailing_list.csv ;;
  columnar) sample=mailing_list.txt ;;
  utf8) sample=mailing_list_utf8.csv; salutations=SALUTAT_UTF8.TBL ;;
  utf8-columnar) sample=mailing_list_utf8.txt; salutations=SALUTAT_UTF8.TBL ;;
  xlsx) sample=mailing_list.xlsx ;;
  *) echo "usage: $0 [delimited|columnar|utf8|utf8-columnar|xlsx]" >&2; exit 2 ;;
esac
demo="$top/build/demo"
mkdir -p "$demo"
cp "$top/examples/$sample" "$top/examples/"*.TBL "$demo/"
rm -f "$demo/IMPORT.TXT" "$demo/CONVERT.LOG"
cat > "$demo/PARAMS.TXT" <<PARAMS
$demo/$sample
$demo
$demo/IMPORT.TXT
$demo/CONVERT.LOG
$demo/$salutations
$demo/SEPARAT.TBL
$demo/SUFFIXES.TBL
$demo
PARAMS

# The import file as a table: one column per database field that holds a
# value in some record, under the field's name, in bands as wide as the
# terminal; values longer than their column are cut.
show_import() {
  local width=${COLUMNS:-$(tput cols 2>/dev/null || echo 80)}
  awk -v width="$width" -v maxwidth=20 '
    BEGIN {
      n = split("LAST NAME|MIDDLE NAME|FIRST NAME|SALUTATION|NAME SUFFIX|ADDRESS 1|ADDRESS 2|" \
                "ADDRESS 3|CITY|COUNTY|STATE|ZIP|ZIP4EXT|ZIP DELIVERY POINT|ZIP CHECK SUM|TITLE|" \
                "ZIP CODE VALIDATED|COUNTRY|COMPANY|CARRIER ROUTE|AREA CODE|PHONE|WORK AREA CODE|" \
                "WORK PHONE|FAX AREA CODE|FAX PHONE|DATE OF BIRTH|GENDER", name, "|")
      for (i = 1; i <= 15; i++) name[++n] = "COMMENT " i
    }
    {
      sub(/\r$/, "")
      rows++
      f = 0; v = ""; quoted = 0
      for (i = 1; i <= length($0); i++) {
        c = substr($0, i, 1)
        if (quoted) {
          if (c != "\"") v = v c
          else if (substr($0, i + 1, 1) == "\"") { v = v c; i++ }
          else quoted = 0
        } else if (c == "\"") quoted = 1
        else if (c == ",") { value[rows, ++f] = v; v = "" }
        else v = v c
      }
      value[rows, ++f] = v
      for (k = 1; k <= f && k <= n; k++)
        if (value[rows, k] != "") {
          used[k] = 1
          if (clen(value[rows, k]) > longest[k]) longest[k] = clen(value[rows, k])
        }
    }
    # Widths count characters of UTF-8 (its continuation bytes take no place).
    function clen(s,   t) { t = s; gsub(/[\200-\277]/, "", t); return length(t) }
    function cut(s, w,   out, i, n, c) {
      n = 0; out = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c !~ /[\200-\277]/ && ++n > w) break
        out = out c
      }
      return out
    }
    function cell(text, w) { text = cut(text, w); return text sprintf("%" (w - clen(text)) "s", "") }
    END {
      shown = 0
      for (k = 1; k <= n; k++) {
        if (!used[k]) continue
        column[++shown] = k
        w = longest[k] < maxwidth ? longest[k] : maxwidth
        cw[k] = length(name[k]) > w ? length(name[k]) : w
      }
      if (shown == 0) { print "(no field holds a value)"; exit }
      for (first = 1; first <= shown; first = last + 1) {
        last = first; used_width = cw[column[first]]
        while (last < shown && used_width + 2 + cw[column[last + 1]] <= width) {
          last++; used_width += 2 + cw[column[last]]
        }
        head = ""; rule = ""
        for (j = first; j <= last; j++) {
          k = column[j]; sep = j > first ? "  " : ""
          head = head sep cell(name[k], cw[k])
          line = sprintf("%" cw[k] "s", ""); gsub(/ /, "-", line)
          rule = rule sep line
        }
        if (first > 1) print ""
        sub(/ +$/, "", head)
        print head; print rule
        for (r = 1; r <= rows; r++) {
          out = ""
          for (j = first; j <= last; j++) out = out (j > first ? "  " : "") cell(value[r, column[j]], cw[column[j]])
          sub(/ +$/, "", out)
          print out
        }
      }
    }' "$1"
}

"$top/build/asciiconv" "$demo/PARAMS.TXT"
code=$?
echo "asciiconv ended with exit code $code"
if [ -s "$demo/IMPORT.TXT" ]; then
  echo "--- import file $demo/IMPORT.TXT"
  show_import "$demo/IMPORT.TXT"
else
  echo "--- the import file $demo/IMPORT.TXT is empty"
fi
if [ -s "$demo/CONVERT.LOG" ]; then
  echo "--- log $demo/CONVERT.LOG"
  cat "$demo/CONVERT.LOG"
else
  echo "--- the log $demo/CONVERT.LOG is empty"
fi
exit 0
