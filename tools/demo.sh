#!/usr/bin/env bash
# Starts the program on a bundled sample the way the host does: a scratch
# folder under build/, a parameter file of eight lines, one argument.
#   tools/demo.sh [delimited|columnar]
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-delimited}
case "$kind" in
  delimited) sample=mailing_list.csv ;;
  columnar) sample=mailing_list.txt ;;
  *) echo "usage: $0 [delimited|columnar]" >&2; exit 2 ;;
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
$demo/SALUTAT.TBL
$demo/SEPARAT.TBL
$demo/SUFFIXES.TBL
$demo
PARAMS
"$top/build/asciiconv" "$demo/PARAMS.TXT"
code=$?
echo "asciiconv ended with exit code $code"
if [ -s "$demo/IMPORT.TXT" ]; then
  echo "--- import file $demo/IMPORT.TXT"
  cat "$demo/IMPORT.TXT"
fi
if [ -s "$demo/CONVERT.LOG" ]; then
  echo "--- log $demo/CONVERT.LOG"
  cat "$demo/CONVERT.LOG"
fi
exit 0
