#!/usr/bin/env bash
# appstreamcli's verdict on an AppStream entry at its strictest: with
# --strict --pedantic any remark of its but a pedantic hint fails the entry.
# The remarks that stay are listed below by tag, each with the reason it
# stays; any other remark, on any AppStream release, fails this check.
#
#   W url-homepage-missing (AppStream 1.0, a warning): the entry should
#     link the project's home page. KIRVA has no home page, and the entry
#     names no address it does not have. appstreamcli fails an entry on any
#     warning, --strict or not; its --override could lower this one, but
#     0.16 refuses to override a tag it does not know, so it is allowed here.
#   I unknown-tag developer (AppStream 0.16, an info): the <developer> block
#     that 1.0 asks for (developer-info-missing) is newer than 0.16, which
#     reads the rest of the entry all the same.
#
# Usage: scripts/metainfo-check.sh METAINFO_XML
set -u
metainfo=${1:?usage: metainfo-check.sh METAINFO_XML}
allowed=(
  "W: url-homepage-missing"
  "I: unknown-tag developer"
)
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed (scripts/deps.sh installs it)" >&2; exit 2; }
echo "$(appstreamcli --version)"
out=$(timeout 120 appstreamcli validate --no-net --strict --pedantic --explain "$metainfo" 2>&1)
rc=$?
printf '%s\n' "$out"
[ "$rc" -eq 0 ] && exit 0
# "W: org.example.zidodi:21: unknown-tag developer": severity, tag and hint.
remarks=$(printf '%s\n' "$out" | sed -nE 's/^([EWIP]): [^ ]*: (.*)$/\1: \2/p')
[ -n "$remarks" ] || { echo "metainfo-check: appstreamcli failed (status $rc) without a remark" >&2; exit 1; }
patterns=()
for remark in "${allowed[@]}"; do patterns+=(-e "$remark"); done
unexpected=$(printf '%s\n' "$remarks" | grep -vxF "${patterns[@]}")
[ $? -le 1 ] || { echo "metainfo-check: grep failed" >&2; exit 1; }
if [ -n "$unexpected" ]; then
  printf 'metainfo-check: FAILED: %s\n' "$unexpected" >&2
  exit 1
fi
echo "metainfo-check: only the remarks listed in $0 stay"
