#!/usr/bin/env bash
# Keeps the floors apart. Each source file and public header belongs to one
# floor; it may include its own floor's headers and those of the floors it
# stands on, nothing else, and the toolkit stays inside platform/qt; and no
# two files include each other's headers.
# Floors, lowest first (README's layout table):
#   lib            lib/
#   kernel         platform/kernel/, platform/wintypes.h, platform/kernel.h
#   quote          quote/
#   core           platform/core/, platform/user.h and the other platform/*.h;
#                  the floors above see only user.h, the window services, and
#                  the toolkit's backend alone the rest
#   qt             platform/qt/, each source file and header in one of its
#                  folders: include/ the public headers, and by display
#                  server common/ what serves both, x11/ X11 alone, wayland/ Wayland
#                  alone, and wayland/module/ is zidodi-wayland.so, loaded on
#                  Wayland alone. common/ reaches a display server's code
#                  through that folder's headers; x11/ and wayland/ never
#                  include each other; the module includes nothing linked
#                  into the backend but common/'s headers, and only the
#                  backend's wayland/ includes the module's header (what it
#                  offers the loader). Wayland's own headers are included in
#                  the module alone, X11's in x11/ alone; only
#                  zidodi-wayland is built from the module's folder and links
#                  Wayland's client libraries.
#   res            res/
#   window_fit     window_fit/ (a program of its own over the Qt backend,
#                  with the main window's size and text box from res; it
#                  measures through the backend and includes no Qt itself)
#   shell          shell/
#   tools          tools/
# The include paths the CMakeLists give must keep to the same floors: a path
# may be an include root, whose headers are named by their floor, or a folder
# of the floor that names it; a path into another floor's folder would let
# its private headers in under bare names this check takes as the file's own.
# Usage: check_layering.sh [ROOT]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
fail=0

# The floor a header belongs to, by the name it is included as.
floor_of_header() {
  case "$1" in
    platform/wintypes.h|platform/kernel.h) echo kernel ;;
    platform/user.h) echo user ;;
    platform/qt/*) echo qt ;;
    platform/*) echo core ;;
    lib/*|quote/*|res/*|shell/*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

# The floor a header included from a file of floor FROM belongs to: a bare
# name is a header beside the file, or made for its folder by the build (the
# file's own floor); the Qt backend names a header of another of its folders
# by that folder.
floor_of_include() {  # FROM, the name included
  case "$2" in
    */*) ;;
    *) echo "$1"; return ;;
  esac
  case "$1:$2" in
    qt:common/*|qt:x11/*|qt:wayland/*) echo qt ;;
    *) floor_of_header "$2" ;;
  esac
}

# The folder of the Qt backend a file of that floor is in, by its path: the
# public headers and what stands beside the folders count as common.
qt_folder_of_file() {
  case "$1" in
    platform/qt/x11/*) echo x11 ;;
    platform/qt/wayland/module/*) echo wayland/module ;;
    platform/qt/wayland/*) echo wayland ;;
    *) echo common ;;
  esac
}

# The folder of the Qt backend a header included from a file in FOLDER is in:
# a bare name is the file's own folder's.
qt_folder_of_include() {  # FOLDER, the name included
  case "$2" in
    */*) ;;
    *) echo "$1"; return ;;
  esac
  case "$2" in
    x11/*) echo x11 ;;
    wayland/module/*) echo wayland/module ;;
    wayland/*) echo wayland ;;
    *) echo common ;;  # common/ and the public platform/qt/
  esac
}

# The folders each folder of the Qt backend may include from, its own among
# them.
qt_may_use() {
  case "$1" in
    common) echo "common x11 wayland" ;;
    x11) echo "common x11" ;;
    wayland) echo "common wayland wayland/module" ;;
    wayland/module) echo "common wayland/module" ;;
  esac
}

# The floor a file of ours belongs to, by its path in the tree: a public
# header as it is included, any other file by its folder.
floor_of_file() {
  case "$1" in
    platform/include/*) floor_of_header "${1#platform/include/}" ;;
    platform/kernel/*|platform/core/*|platform/qt/*) local f=${1#platform/}; echo "${f%%/*}" ;;
    lib/*|quote/*|res/*|shell/*|tools/*|window_fit/*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

# The floors each floor may include from, its own among them.
may_use() {
  case "$1" in
    lib) echo "lib" ;;
    kernel) echo "kernel" ;;
    quote) echo "lib kernel quote" ;;
    user) echo "kernel user" ;;
    core) echo "kernel user core" ;;
    qt) echo "kernel user core qt" ;;
    res) echo "kernel res" ;;
    shell) echo "kernel quote user res shell" ;;
    tools) echo "lib kernel quote tools" ;;
    window_fit) echo "kernel user core qt res window_fit" ;;
  esac
}

while IFS=: read -r file line inc; do
  from=$(floor_of_file "$file")
  [ -n "$from" ] || continue
  target=$(sed -E 's/^#include[[:space:]]*"([^"]+)".*/\1/' <<<"$inc")
  to=$(floor_of_include "$from" "$target")
  if [ -z "$to" ]; then
    echo "$file:$line includes \"$target\", which belongs to no floor"; fail=1; continue
  fi
  case " $(may_use "$from") " in
    *" $to "*) ;;
    *) echo "$file:$line includes \"$target\" ($to) from the $from floor, which may use only: $(may_use "$from")"; fail=1
       continue ;;
  esac
  [ "$from" = qt ] && [ "$to" = qt ] || continue
  in=$(qt_folder_of_file "$file")
  of=$(qt_folder_of_include "$in" "$target")
  case " $(qt_may_use "$in") " in
    *" $of "*) ;;
    *) echo "$file:$line includes \"$target\" ($of) from platform/qt's $in folder, which may use only: $(qt_may_use "$in")"
       fail=1 ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' lib platform quote res shell tools window_fit \
           --include='*.h' --include='*.cpp' 2>/dev/null | sed -E 's/:[[:space:]]*#[[:space:]]*include/:#include/')

# The include paths of each CMakeLists.txt of the floors.
while IFS= read -r cmake; do
  dir=$(dirname "$cmake")
  from=$(floor_of_file "$dir/")
  [ -n "$from" ] || continue
  # the paths of each include_directories(...) call, joined over lines, less
  # the target a target_include_directories names first and the keywords
  paths=$(tr '\n' ' ' <"$cmake" | grep -oE '(target_)?include_directories\([^)]*\)' |
            sed -E 's/^target_include_directories\([[:space:]]*[^[:space:])]+/(/; s/^include_directories//; s/^\(//; s/\)$//' |
            tr ' ' '\n' | grep -vE '^(|PUBLIC|PRIVATE|INTERFACE|SYSTEM|BEFORE|AFTER)$' || true)
  for p in $paths; do
    case "$p" in
      '${CMAKE_CURRENT_BINARY_DIR}'*|'${PROJECT_BINARY_DIR}'*|'${CMAKE_BINARY_DIR}'*) continue ;;  # made by the build
      '${CMAKE_CURRENT_SOURCE_DIR}'*) p=$dir${p#'${CMAKE_CURRENT_SOURCE_DIR}'} ;;
      '${PROJECT_SOURCE_DIR}/'*|'${CMAKE_SOURCE_DIR}/'*) p=${p#*'}/'} ;;
      /*|'$'*) echo "$cmake: include path $p is not one this check can place on a floor"; fail=1; continue ;;
      *) p=$dir/$p ;;
    esac
    p=$(realpath -m --relative-to=. "$p")
    [ "${p##*/}" = include ] && continue
    to=$(floor_of_file "$p/")
    if [ "$to" != "$from" ]; then
      echo "$cmake: include path $p (${to:-no floor}) from the $from floor lets in another floor's own headers"; fail=1
    fi
  done
done < <(find lib platform quote res shell tools window_fit -name CMakeLists.txt 2>/dev/null | sort)

# No two files include each other's headers: were a.cpp to include b.h and
# b.cpp a.h, neither could be read or changed without the other. A header
# is taken by its name without the folder, on the floor it belongs to.
while read -r first second; do
  echo "$first and $second include each other's headers"; fail=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' lib platform quote res shell tools window_fit \
           --include='*.cpp' 2>/dev/null |
         sed -E 's/^([^:]+):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1 \2/' |
         while read -r file target; do
           floor=$(floor_of_file "$file")
           to=$(floor_of_include "$floor" "$target")
           [ "$to" = user ] && to=core
           stem=${file##*/}; stem=${stem%.cpp}
           header=${target##*/}; header=${header%.h}
           [ -n "$floor" ] && [ "$to" = "$floor" ] && [ "$stem" != "$header" ] && echo "$floor $stem $header $file"
         done |
         awk '{ by[$1 " " $2 " " $3] = $4 }
              END { for (k in by) { split(k, p, " "); r = p[1] " " p[3] " " p[2]
                                    if ((r in by) && p[2] < p[3]) print by[k], by[r] } }')

# Wayland's own headers (libwayland's, Qt's Wayland client's and those made
# from protocol files) in zidodi-wayland.so alone, which the backend loads on
# Wayland alone; X11's in the X11 folder alone.
wayland=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](wayland-|qwayland-|QtWaylandClient|QWayland)' \
            lib quote platform res shell tools window_fit --include='*.h' --include='*.cpp' 2>/dev/null |
          grep -v '^platform/qt/wayland/module/' || true)
if [ -n "$wayland" ]; then echo "Wayland's headers outside platform/qt/wayland/module:"; echo "$wayland"; fail=1; fi
x11=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](xcb/|X11/)' \
        lib quote platform res shell tools window_fit --include='*.h' --include='*.cpp' 2>/dev/null |
      grep -v '^platform/qt/x11/' || true)
if [ -n "$x11" ]; then echo "X11's headers outside platform/qt/x11:"; echo "$x11"; fail=1; fi

# Every source file and header of the Qt backend is in one of its folders.
stray=$(find platform/qt -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
if [ -n "$stray" ]; then echo "in none of platform/qt's folders:"; echo "$stray"; fail=1; fi

# What each CMakeLists.txt of the floors builds and links: only zidodi-wayland
# is built from platform/qt/wayland/module/, from nothing else of ours, and
# only it links Wayland's client libraries, so that on X11 the backend maps
# none of them.
while IFS= read -r cmake; do
  while IFS= read -r call; do
    [ -n "$call" ] || continue
    args=${call#*(}; args=${args%)}
    read -r target rest <<<"$args"
    if [ "$target" = zidodi-wayland ]; then
      for w in $rest; do
        case "$w" in
          *wayland/module/*|'${'*) ;;
          *.cpp|*.c) echo "$cmake: zidodi-wayland is built from $w, outside platform/qt/wayland/module/"; fail=1 ;;
        esac
      done
    else
      case " $rest " in
        *wayland/module/*) echo "$cmake: $target is built from platform/qt/wayland/module/, which only zidodi-wayland is"
                           fail=1 ;;
      esac
      case " $rest " in
        *WaylandClient*|*WAYLAND_CLIENT*|*Wayland::Client*)
          echo "$cmake: $target links Wayland's client library, which only zidodi-wayland may"; fail=1 ;;
      esac
    fi
  done < <(tr '\n' ' ' <"$cmake" | grep -oE '(add_library|add_executable|target_sources|target_link_libraries)\([^)]*\)' || true)
done < <(find lib platform quote res shell tools window_fit -name CMakeLists.txt 2>/dev/null | sort)

# Qt only behind platform/qt.
qt=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' lib quote platform res shell tools window_fit \
       --include='*.h' --include='*.cpp' 2>/dev/null | grep -v '^platform/qt/' || true)
if [ -n "$qt" ]; then echo "Qt outside platform/qt:"; echo "$qt"; fail=1; fi

[ $fail = 0 ] && echo "layering: clean"
exit $fail
