#!/usr/bin/env bash
# Runs a command from this work tree inside a Debian release, for example
#   bash scripts/in-debian.sh trixie bash scripts/test.sh
# The release's root is made once with debootstrap, from the Debian mirror
# this machine's apt already uses, and kept in $ZIDODI_CHROOTS (default
# /var/cache/zidodi/chroots) for the next run. Each run copies the work tree
# in (its build folders there stay, so builds are incremental), installs the
# packages scripts/deps.sh names while the network is there, then runs the
# command in private PID, mount and network namespaces with a fresh /proc:
# the run sees no other process of the machine, no other X server or bus,
# and every process it starts ends with it.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 RELEASE COMMAND [ARG...]" >&2; exit 2; }
release=$1; shift
top=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || exec sudo -E bash "$0" "$release" "$@"
base=${ZIDODI_CHROOTS:-/var/cache/zidodi/chroots}
root=$base/$release
# Each work tree has its own copy there, named as its folder is here.
inside=/work/$(basename "$top")

# The first http(s) Debian archive this machine's apt names (not its security
# archive): deb822 "URIs:" lines and one-line "deb URL suite" entries alike.
host_mirror() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }
         /^deb / { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; break } }' |
    grep -E '/debian/?$' | head -n 1
}

need_host_tools() {
  local missing=()
  command -v debootstrap >/dev/null || missing+=(debootstrap)
  command -v rsync >/dev/null || missing+=(rsync)
  [ -e /usr/share/keyrings/debian-archive-keyring.gpg ] || missing+=(debian-archive-keyring)
  [ ${#missing[@]} -eq 0 ] && return
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

make_root() {
  local mirror script=""
  mirror=$(host_mirror)
  [ -n "$mirror" ] || { echo "in-debian: no Debian mirror in this machine's apt sources" >&2; exit 1; }
  # A release newer than this debootstrap knows is made the way unstable is.
  [ -e "/usr/share/debootstrap/scripts/$release" ] || script=/usr/share/debootstrap/scripts/sid
  echo "in-debian: making $root from $mirror"
  rm -rf "$root.part"
  mkdir -p "$base"
  debootstrap --variant=minbase --include=ca-certificates,apt-utils "$release" "$root.part" "$mirror" $script
  mv "$root.part" "$root"
}

# Mounts what a Debian system needs under the root, inside the caller's own
# mount namespace, so that they vanish with it.
mount_inside='
  root=$1; shift
  # The root a mount point of its own, as a system'"'"'s is: unshare -m inside
  # (the tests that mount a small tmpfs) can then make it private.
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs tmpfs "$root/tmp"
  mount -t tmpfs tmpfs "$root/run"
  mkdir -p "$root/run/lock"
  if command -v ip >/dev/null; then ip link set lo up 2>/dev/null || true; fi
  exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM="${TERM:-dumb}" \
    ${CI:+CI=$CI} ${ZIDODI_FUZZ_SECONDS:+ZIDODI_FUZZ_SECONDS=$ZIDODI_FUZZ_SECONDS} \
    bash -c "cd '"$inside"' && exec \"\$@\"" bash "$@"
'

run_in_root() {  # network: yes or no; then the command
  local net=()
  [ "$1" = no ] && net=(--net)
  shift
  unshare --pid --mount --fork --kill-child --propagation private "${net[@]}" \
    bash -c "$mount_inside" bash "$root" "$@"
}

need_host_tools
[ -d "$root" ] || make_root
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root$inside"
rsync -a --delete --exclude='/build*/' "$top/" "$root$inside/"
# An archive whose Release has passed its Valid-Until date (testing's mirror
# at times) is still read, and this says so.
if ! run_in_root yes apt-get update -qq 2>"$root/tmp.apt-update.log"; then
  if grep -qi 'expired\|no longer valid' "$root/tmp.apt-update.log"; then
    echo "in-debian: $release's Release file is past its Valid-Until date; reading it all the same"
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99zidodi-valid-until"
  else
    cat "$root/tmp.apt-update.log" >&2
    exit 1
  fi
fi
rm -f "$root/tmp.apt-update.log"
echo "in-debian: installing what the tests need in $release"
run_in_root yes bash scripts/deps.sh
echo "in-debian: running in $release: $*"
run_in_root no "$@"
