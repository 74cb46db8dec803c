#!/usr/bin/env bash
# Keeps the floors apart: a folder includes only its own headers and those of
# the floors below it, and the toolkit stays inside platform/qt.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
fail=0

allowed() {  # folder -> allowed include prefixes (our own headers)
  case "$1" in
    lib) echo "lib/" ;;
    quote) echo "lib/ quote/ platform/wintypes.h platform/kernel.h" ;;
    platform) echo "platform/" ;;
    res) echo "res/ platform/wintypes.h" ;;
    shell) echo "shell/ res/ quote/ platform/wintypes.h platform/kernel.h platform/user.h" ;;
    tools) echo "tools/ quote/ lib/ platform/wintypes.h platform/kernel.h" ;;
    *) echo "" ;;
  esac
}

for dir in lib quote platform res shell tools; do
  [ -d "$dir" ] || continue
  ok=$(allowed "$dir")
  while IFS=: read -r file line inc; do
    target=$(sed -E 's/^#include[[:space:]]*"([^"]+)".*/\1/' <<<"$inc")
    # a header beside the file, or in the folder's own tree
    [ -e "$(dirname "$file")/$target" ] && continue
    case "$target" in */*) ;; *) continue ;; esac
    good=0
    for p in $ok; do case "$target" in "$p"*) good=1 ;; esac; done
    if [ $good = 0 ]; then echo "$file:$line includes \"$target\" from a floor above or beside $dir/"; fail=1; fi
  done < <(grep -rnE '^#include[[:space:]]*"' "$dir" --include='*.h' --include='*.cpp' || true)
done

# Qt only behind platform/qt.
qt=$(grep -rnE '^#include[[:space:]]*<Q' lib quote platform res shell tools --include='*.h' --include='*.cpp' 2>/dev/null | grep -v '^platform/qt/' || true)
if [ -n "$qt" ]; then echo "Qt outside platform/qt:"; echo "$qt"; fail=1; fi

[ $fail = 0 ] && echo "layering: clean"
exit $fail
