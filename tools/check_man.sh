#!/usr/bin/env bash
# Man pages as groff reads them: no warning at all, and the version in the
# title line is the project's.
#   tools/check_man.sh VERSION PAGE...   (a page may be gzip-ed)
set -uo pipefail
version=$1
shift
failures=0
for page in "$@"; do
  case "$page" in
    *.gz) text=$(zcat -- "$page") || { echo "check_man: $page: cannot read" >&2; failures=$((failures + 1)); continue; } ;;
    *) text=$(cat -- "$page") || { failures=$((failures + 1)); continue; } ;;
  esac
  warnings=$(groff -man -Tutf8 -ww -z <<<"$text" 2>&1)
  if [ -n "$warnings" ]; then
    echo "check_man: $page: $warnings" >&2
    failures=$((failures + 1))
  fi
  title=$(grep -m1 '^\.TH ' <<<"$text")
  if [[ "$title" != *"\"asciiconv $version\""* ]]; then
    echo "check_man: $page: the title line names another version than $version: $title" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
