#!/usr/bin/env bash
# Builds the Debian source and binary packages with dpkg-buildpackage (debian/), from a copy of
# this checkout's files under build-package/: the results land there, not beside the checkout,
# and nothing of an earlier build gets in.
#   scripts/package.sh            -> build-package/packages/: nimbrax-{cli,detector,devsim}_*.deb,
#                                    their -dbgsym packages, the source package, the .changes
#   scripts/package.sh --werror   warnings fail the build, as in CI
#   scripts/package.sh --twice    then builds again elsewhere, later, without ccache, and
#                                 checks that every .deb comes out byte for byte the same
#                                 (diffoscope shows what differs)
#   scripts/package.sh --check    then lintian, hardening-check, the desktop and AppStream
#                                 validators, an install and removal, and the autopkgtest
#                                 tests (root; scripts/check-packages.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
twice=false
for argument in "$@"; do
    case "$argument" in
        --check) check=true ;;
        --twice) twice=true ;;
        --werror) export NIMBRAX_WERROR=ON ;;
        *) echo "unknown option: $argument (use --check, --twice or --werror)" >&2; exit 2 ;;
    esac
done
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "package: not a git checkout; build with dpkg-buildpackage -us -uc instead" >&2
    exit 2
}

scripts/install-deps.sh package
source=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
out=build-package
rm -rf "$out"
mkdir -p "$out/packages"

# build DIRECTORY [ENV...]: the checkout's files (tracked and new, not ignored) copied to
# DIRECTORY/SOURCE-VERSION and built there; the results land in DIRECTORY.
build() {
    local dir=$1 tree=$1/$source-$version
    shift
    mkdir -p "$tree"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [[ -e $file || -L $file ]] && printf '%s\0' "$file"; done |
        tar --null --files-from=- -cf - | tar -xf - -C "$tree"
    echo "package: building in $tree (log: $dir/build.log)" >&2
    local start=$SECONDS
    if ! (cd "$tree" && env "$@" dpkg-buildpackage -us -uc -j"$(nproc)" >../build.log 2>&1); then
        tail -n 40 "$dir/build.log" >&2
        echo "package: dpkg-buildpackage failed; the whole log is $dir/build.log" >&2
        exit 1
    fi
    echo "package: built in $((SECONDS - start)) s" >&2
}

# A cache only speeds up the first build; a rebuild for comparison compiles everything itself.
# debhelper gives the build a home of its own, so the cache is named. Paths are hashed relative
# to the copy (the compiler maps it to "." in what it writes), so that a build of the same files
# in any clone finds them. The comparison stays honest: an object taken from the cache was
# compiled earlier, maybe in another clone, and would differ from the second build's, compiled
# now in another directory, if a path, a date or anything else of its build got in.
cache=()
if [[ -d /usr/lib/ccache ]]; then
    cache=(PATH="/usr/lib/ccache:$PATH" CCACHE_DIR="$(ccache --get-config cache_dir)"
           CCACHE_BASEDIR="$PWD/$out/first/$source-$version" CCACHE_NOHASHDIR=true)
fi
build "$out/first" "${cache[@]}"
find "$out/first" -maxdepth 1 -type f ! -name build.log -exec cp -t "$out/packages" {} +

if $twice; then
    # Another directory at another depth, another time zone and umask, no cache.
    second="$out/second/elsewhere/deeper"
    (umask 0002 && build "$second" TZ=Asia/Seoul CCACHE_DISABLE=1)
    differ=()
    for deb in "$out"/first/*.deb; do
        cmp -s "$deb" "$second/${deb##*/}" || differ+=("${deb##*/}")
    done
    if [[ ${#differ[@]} -gt 0 ]]; then
        echo "package: not reproducible: ${differ[*]} differ between two builds" >&2
        for name in "${differ[@]}"; do
            diffoscope --text "$out/diffoscope-$name.txt" "$out/first/$name" "$second/$name" \
                >/dev/null 2>&1 || true
            head -n 60 "$out/diffoscope-$name.txt" >&2
        done
        echo "package: diffoscope's reports are $out/diffoscope-*.txt" >&2
        exit 1
    fi
    echo "package: reproducible: $(ls "$out"/first/*.deb | wc -l) .deb files identical in" \
        "two builds" >&2
fi

ls "$out"/packages/*
if $check; then
    scripts/check-packages.sh "$out/packages/${source}_${version}_$(dpkg --print-architecture).changes"
fi
