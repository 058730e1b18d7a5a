#!/usr/bin/env bash
# The about box's date comes from the source, never from the clock: SOURCE_DATE_EPOCH, else
# the last commit of the source's own checkout, else debian/changelog. Expected dates are
# written by date(1) and git(1), not by the script under test.
#   source_date_test.sh CMAKE BUILD_DATE_SCRIPT
set -uo pipefail
cmake=$1 script=$2
source "$(dirname "$0")/expect.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C TZ=UTC

# source_date SOURCE_DIR [VARIABLE=VALUE...]: the date the script writes, or its error, with
# only the variables given in its environment; $status its exit status.
source_date() {
    local dir=$1 output
    shift
    status=0
    output=$(env -u SOURCE_DATE_EPOCH "$@" "$cmake" -DSOURCE_DIR="$dir" \
        -DOUTPUT="$work/source_date.h" -P "$script" 2>&1) || status=$?
    if [[ $status -eq 0 ]]; then
        sed -n 's/.*kSourceDate = "\(.*\)";/\1/p' "$work/source_date.h"
    else
        echo "$output"
    fi
}

mkdir -p "$work/tarball/debian"
cat >"$work/tarball/debian/changelog" <<'EOF'
nimbrax-detector (1.1) unstable; urgency=medium

  * Newer.

 -- Someone <someone@example.com>  Sat, 09 Mar 2024 10:00:00 +0000

nimbrax-detector (1.0) unstable; urgency=medium

  * Older.

 -- Someone <someone@example.com>  Tue, 15 Dec 2026 09:00:00 +0000
EOF

for epoch in 1667347200 946684799 946684800 1694217600 1893456000 0; do
    expect "SOURCE_DATE_EPOCH=$epoch" "$(date -d "@$epoch" '+%b %e %Y')" \
        "$(source_date "$work/tarball" SOURCE_DATE_EPOCH="$epoch")"
done
for epoch in 12x -5 " 7" 1.5; do
    source_date "$work/tarball" SOURCE_DATE_EPOCH="$epoch" >"$work/output"
    expect "SOURCE_DATE_EPOCH='$epoch' refused" 1 "$status"
    expect "SOURCE_DATE_EPOCH='$epoch' named" "SOURCE_DATE_EPOCH is not a number of seconds" \
        "$(grep -o 'SOURCE_DATE_EPOCH is not a number of seconds' "$work/output")"
done
expect "no checkout: the newest changelog entry" "Mar  9 2024" "$(source_date "$work/tarball")"

# The same date leaves the header alone, so nothing recompiles.
source_date "$work/tarball" SOURCE_DATE_EPOCH=1667347200 >/dev/null
touch -d @1000000000 "$work/source_date.h"
source_date "$work/tarball" SOURCE_DATE_EPOCH=1667347200 >/dev/null
expect "unchanged date, untouched header" 1000000000 "$(stat -c %Y "$work/source_date.h")"
expect "new date, new header" "Jan  1 2000" \
    "$(source_date "$work/tarball" SOURCE_DATE_EPOCH=946684800)"

if command -v git >/dev/null; then
    export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
    cp -r "$work/tarball" "$work/checkout"
    git -C "$work/checkout" init -q
    git -C "$work/checkout" add debian
    GIT_COMMITTER_DATE="2025-01-09T23:30:00+0000" git -C "$work/checkout" \
        -c user.name=t -c user.email=t@example.com commit -qm first
    expected=$(git -C "$work/checkout" log -1 --date=format-local:'%b %e %Y' --format=%cd)
    expect "checkout: the last commit" "$expected" "$(source_date "$work/checkout")"
    expect "checkout: SOURCE_DATE_EPOCH first" "Nov  2 2022" \
        "$(source_date "$work/checkout" SOURCE_DATE_EPOCH=1667347200)"
    # An unpacked source inside someone else's checkout is no checkout of its own.
    mv "$work/tarball" "$work/checkout/unpacked"
    expect "inside another checkout: the changelog" "Mar  9 2024" \
        "$(source_date "$work/checkout/unpacked")"
fi

finish
