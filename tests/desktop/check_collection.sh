#!/bin/bash
# Checks a quote collection against what the window can show: every random
# draw 0..102 must find text, no quote may be cut at 399 bytes, the whole
# file must load (32767 bytes at most), and the shipped text stays plain
# ASCII with LF line ends, and every quote can be found by its first word.
# Usage: check_collection.sh FILE
set -u
file=${1:?usage: check_collection.sh FILE}
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 1; }

export LC_ALL=C
status=0
size=$(stat -c %s -- "$file")
if [ "$size" -gt 32767 ]; then
  echo "$file: $size bytes, more than the 32767 that load"; status=1
fi
if LC_ALL=C grep -q $'\r' -- "$file"; then
  echo "$file: CR bytes; the shipped collection uses LF line ends"; status=1
fi
if LC_ALL=C grep -qP '[^\x09\x0a\x20-\x7e]' -- "$file"; then
  echo "$file: bytes outside printable ASCII, tab and LF:"
  LC_ALL=C grep -nP '[^\x09\x0a\x20-\x7e]' -- "$file" | head -5
  status=1
fi
if [ "$(head -c 1 -- "$file")" != "" ] && [ "$(head -c 1 -- "$file" | od -An -c | tr -d ' ')" != '\n' ]; then
  echo "$file: does not begin with a line break (quote 0 loses its first byte)"; status=1
fi

# A quote glued to its '*' cannot be found by its first word.
if LC_ALL=C grep -q '\*[^ \t]' -- "$file"; then
  echo "$file: a '*' followed by neither a blank nor a line end; F3 cannot find that quote's first word:"
  LC_ALL=C grep -n '\*[^ \t]' -- "$file" | head -5
  status=1
fi

# Cut the file at every '*' the way the program numbers quotes; quote 0 is
# shown without its first byte.
awk -v RS='*' -v file="$file" '
  {
    text = $0
    if (NR == 1) text = substr(text, 2)
    n = NR - 1
    len[n] = length(text)
    gsub(/[ \t\n]/, "", text)
    blank[n] = (text == "")
    pieces = NR
  }
  END {
    bad = 0
    if (pieces < 121) { printf "%s: %d pieces, fewer than 121\n", file, pieces; bad = 1 }
    for (n = 0; n < pieces; n++)
      if (len[n] >= 399) { printf "%s: quote %d is %d bytes (399 or more)\n", file, n, len[n]; bad = 1 }
    for (n = 0; n <= 102; n++)
      if (!(n in blank) || blank[n]) { printf "%s: random draw %d gives no text\n", file, n; bad = 1 }
    printf "%s: %d pieces, longest %d bytes\n", file, pieces, longest(len, pieces)
    exit bad
  }
  function longest(a, k,   i, m) { m = 0; for (i = 0; i < k; i++) if (a[i] > m) m = a[i]; return m }
' "$file" || status=1
exit $status
