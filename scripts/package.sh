#!/usr/bin/env bash
# Builds the Debian source and binary packages with dpkg-buildpackage (debian/), from a copy of
# this checkout's files under build-package/: the results land there, not beside the checkout,
# and nothing of an earlier build gets in.
#   scripts/package.sh            -> build-package/packages/: nimbrax-{cli,detector,devsim}_*.deb,
#                                    their -dbgsym packages, the source package, the .changes
#   scripts/package.sh --werror   warnings fail the build, as in CI
#   scripts/package.sh --twice    then builds the binaries again from the source package,
#                                 elsewhere, later, and checks that every .deb comes out byte
#                                 for byte the same (diffoscope shows what differs)
#   scripts/package.sh --fresh    compiles everything, taking nothing from the compiler cache
#   scripts/package.sh --check    then lintian, hardening-check, the desktop and AppStream
#                                 validators, an install and removal, and the autopkgtest
#                                 tests (root; scripts/check-packages.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
twice=false
fresh=false
for argument in "$@"; do
    case "$argument" in
        --check) check=true ;;
        --twice) twice=true ;;
        --fresh) fresh=true ;;
        --werror) export NIMBRAX_WERROR=ON ;;
        *) echo "unknown option: $argument (use --check, --twice, --fresh or --werror)" >&2; exit 2 ;;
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

# The compiler cache: debhelper gives each build a home of its own, so the user's cache and its
# settings are named. It hashes the paths the compiler is given, so objects are shared only
# between builds at the same place; base_dir is left out, as it would hand the compiler other
# paths than an uncached build's and change the debug symbols.
cache=()
if [[ -d /usr/lib/ccache ]] && ! $fresh; then
    cache=(PATH="/usr/lib/ccache:$PATH" CCACHE_DIR="$(ccache --get-config cache_dir)"
           CCACHE_BASEDIR=)
    for config in "${XDG_CONFIG_HOME:-$HOME/.config}/ccache/ccache.conf" "$HOME/.ccache/ccache.conf"; do
        [[ -f $config ]] && cache+=(CCACHE_CONFIGPATH="$config") && break
    done
else
    cache=(CCACHE_DISABLE=1)
fi

# Where the builds run, as root: each directory is mounted, in a mount namespace of the build's
# own, at a place that is the same for every clone, so that the cache serves builds of the same
# files in any clone. The two builds have places of their own, so every object of the second is
# compiled apart from the first's, in another directory: a path, the clock or anything else of a
# build that got into an object would make the two differ, cache or no cache. Without root, a
# build runs where it is.
place=/run/nimbrax-package

# build DIRECTORY PLACE [OPTION...]: dpkg-buildpackage in DIRECTORY/SOURCE-VERSION, seen at
# PLACE/SOURCE-VERSION; the results land in DIRECTORY.
build() {
    local dir=$1 at=$2
    shift 2
    local run=(env "${cache[@]}" "${environment[@]}" dpkg-buildpackage -us -uc -j"$(nproc)" "$@")
    echo "package: building in $dir/$source-$version (log: $dir/build.log)" >&2
    local start=$SECONDS status=0
    if [[ $(id -u) -eq 0 ]]; then
        mkdir -p "$at"
        unshare --mount --propagation private sh -c \
            'mount --bind "$1" "$2" && cd "$2/$3" && shift 3 && exec "$@"' \
            sh "$(realpath "$dir")" "$at" "$source-$version" "${run[@]}" >"$dir/build.log" 2>&1 ||
            status=$?
    else
        (cd "$dir/$source-$version" && "${run[@]}") >"$dir/build.log" 2>&1 || status=$?
    fi
    if [[ $status -ne 0 ]]; then
        tail -n 40 "$dir/build.log" >&2
        echo "package: dpkg-buildpackage failed; the whole log is $dir/build.log" >&2
        exit 1
    fi
    echo "package: built in $((SECONDS - start)) s" >&2
}

# The first build: the checkout's files (tracked and new, not ignored), source and binaries.
mkdir -p "$out/first/$source-$version"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e $file || -L $file ]] && printf '%s\0' "$file"; done |
    tar --null --files-from=- -cf - | tar -xf - -C "$out/first/$source-$version"
environment=()
build "$out/first" "$place/first"
find "$out/first" -maxdepth 1 -type f ! -name build.log -exec cp -t "$out/packages" {} +

if $twice; then
    # The binaries again from the source package the first build made: unpacked elsewhere, at
    # another depth, built later, in another time zone and with another umask.
    second="$out/second/elsewhere/deeper"
    mkdir -p "$second"
    dpkg-source --no-check -x "$out/first/${source}_$version.dsc" "$second/$source-$version" \
        >/dev/null
    environment=(TZ=Asia/Seoul)
    (umask 0002 && build "$second" "$place/second/elsewhere/deeper" -b)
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
