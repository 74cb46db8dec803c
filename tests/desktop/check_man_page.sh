#!/bin/bash
# A man page must render at 80 columns without a single warning, and must
# hold the sections a reader looks for.
# Usage: check_man_page.sh PAGE
set -u
page=${1:?usage: check_man_page.sh PAGE}
[ -f "$page" ] || { echo "no such page: $page" >&2; exit 1; }
status=0

warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$page: man printed warnings:"; echo "$warnings"; status=1
fi
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: groff -ww warnings:"; echo "$warnings"; status=1
  fi
fi

text=$(MANWIDTH=80 man -l "$page" 2>/dev/null | sed "s/.\x08//g")
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
  if ! grep -qx "$section" <<<"$text"; then
    echo "$page: no $section section"; status=1
  fi
done
exit $status
