#!/bin/bash
# The release the build names is the one the changelog opens with and the
# newest in the AppStream entry, on the same day in both.
# Usage: check_release.sh VERSION CHANGELOG METAINFO
set -u
version=${1:?usage: check_release.sh VERSION CHANGELOG METAINFO}
changelog=${2:?}
metainfo=${3:?}
status=0
bad() { echo "$*"; status=1; }

# "zidodi (1.0.0) unstable; urgency=medium" ... " -- Name <mail>  Wed, 23 Dec 2026 12:00:00 +0000"
head_line=$(head -n 1 "$changelog")
[[ $head_line =~ ^zidodi\ \(([^\)]+)\)\ [a-z-]+\;\ urgency=[a-z]+$ ]] || bad "changelog starts with '$head_line'"
changelog_version=${BASH_REMATCH[1]:-}
trailer=$(grep -m 1 '^ -- ' "$changelog")
[[ $trailer =~ ^\ --\ .+\ \<.+@.+\>\ \ (.+)$ ]] || bad "changelog's first trailer is '$trailer'"
changelog_day=$(date -u -d "${BASH_REMATCH[1]:-none}" +%F 2>/dev/null) || bad "changelog's first date does not read"

release=$(grep -m 1 -o '<release [^>]*>' "$metainfo")
meta_version=$(sed -n 's/.* version="\([^"]*\)".*/\1/p' <<<"$release")
meta_day=$(sed -n 's/.* date="\([^"]*\)".*/\1/p' <<<"$release")

[ "$changelog_version" = "$version" ] || bad "changelog's release is '$changelog_version', the build's is $version"
[ "$meta_version" = "$version" ] || bad "AppStream's newest release is '$meta_version', the build's is $version"
[ "$meta_day" = "${changelog_day:-}" ] || bad "AppStream dates the release '$meta_day', the changelog '${changelog_day:-}'"
exit $status
