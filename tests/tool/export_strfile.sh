#!/usr/bin/env bash
# zidodi-quotes export read by Debian's own fortune tools: strfile indexes the
# exported file and counts as many quotes as export says it wrote, and
# fortune -m finds a quote we know is in it. Three collections: the shipped
# one, one imported from Debian's fortunes file, and a small one whose quote 0
# loses its first byte and whose quote 2 the window reads as Windows-1252.
#   export_strfile.sh ZIDODI_QUOTES SHIPPED_COLLECTION
set -u
tool=$1 shipped=$2
strfile=$(command -v strfile || true)
fortune=$(command -v fortune || echo /usr/games/fortune)
if [ -z "$strfile" ] || [ ! -x "$fortune" ]; then
  echo "strfile and fortune are needed: install fortune-mod (scripts/deps.sh)" >&2
  exit 1
fi
work=$(mktemp -d /tmp/zidodi-export-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0

# export, strfile and fortune -m on one collection; the quote fortune finds
# must hold the expected line, whole.
exported_and_found() {  # name, collection, key word, expected line
  local name=$1 collection=$2 word=$3 expected=$4 out="$work/$1" summary wrote indexed found
  summary=$("$tool" export -f "$collection" -o "$out" 2>&1 >/dev/null) || {
    echo "$name: export failed: $summary"; failed=1; return; }
  wrote=$(sed -n 's/^zidodi-quotes: \([0-9]*\) quotes\{0,1\} written.*/\1/p' <<<"$summary")
  indexed=$("$strfile" "$out" "$out.dat" | sed -n 's/^There were \([0-9]*\) strings$/\1/p')
  if [ -z "$wrote" ] || [ "$wrote" != "$indexed" ]; then
    echo "$name: export wrote '$wrote' quotes, strfile counted '$indexed'"; failed=1
  fi
  # fortune wants the file and its .dat side by side, named with a full path.
  found=$("$fortune" -m "$word" "$out" 2>/dev/null)
  if ! grep -qxF -- "$expected" <<<"$found"; then
    echo "$name: fortune -m '$word' did not print '$expected'; it printed:"; echo "$found"; failed=1
    return
  fi
  echo "$name: $wrote quotes exported, $indexed indexed by strfile; fortune -m '$word' found '$expected'"
}

exported_and_found shipped "$shipped" "Franklin" "Well done is better than well said."

debian=/usr/share/games/fortunes/fortunes
[ -f "$debian" ] || { echo "$debian is needed: install fortunes-min (scripts/deps.sh)"; exit 1; }
"$tool" import -o "$work/imported.txt" "$debian" 2>/dev/null || { echo "import of $debian failed"; exit 1; }
# The blank import put after each '*' does not come back: fortune prints
# each quote as it stood. The quote with "*__UN*lucky" in it comes back with
# its stars as U+2217.
exported_and_found imported "$work/imported.txt" "lucky" $'It\'s a very \u2217UN\u2217lucky week in which to be took dead.'

printf 'XQuote zero, less its X.\n* Quote one.\n* Caf\xe9 cr\xe8me, read as Windows-1252.\n*' >"$work/small.txt"
exported_and_found small_quote_zero "$work/small.txt" "Quote zero" "Quote zero, less its X."
exported_and_found small_windows_1252 "$work/small.txt" "crème" "Café crème, read as Windows-1252."
exit $failed
