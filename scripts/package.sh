#!/usr/bin/env bash
# Builds the Debian packages: a Release build installed under /usr, packed by cpack.
#   scripts/package.sh            -> build-package/packages/nimbrax-{cli,detector,devsim}_*.deb
#   scripts/package.sh --check    then lintian, the desktop and AppStream validators, and an
#                                 install and removal on this machine (root; scripts/check-packages.sh)
#   scripts/package.sh --werror   warnings fail the build, as in CI
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
extra=()
for argument in "$@"; do
    case "$argument" in
        --check) check=true ;;
        --werror) extra+=(-DNIMBRAX_WERROR=ON) ;;
        *) echo "unknown option: $argument (use --check or --werror)" >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh package
if command -v ccache >/dev/null; then
    extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Debian's hardening flags. Release picks the optimisation and the packages are stripped, so
# -O2 and -g go; the build date is the about box's version, so -Wdate-time goes too; and the
# file paths stay as they are, so that ccache serves other clones as well.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
export DEB_CXXFLAGS_MAINT_STRIP="-O2 -g" DEB_CPPFLAGS_MAINT_STRIP="-Wdate-time"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF "${extra[@]}" >/dev/null
cmake --build build-package -j "$(nproc)"
rm -rf build-package/packages
(cd build-package && cpack -G DEB >/dev/null)
packages=(build-package/packages/*.deb)
printf '%s\n' "${packages[@]}"
if $check; then
    scripts/check-packages.sh "${packages[@]}"
fi
