#!/usr/bin/env bash
# Installs the Debian packages the project needs; quiet when everything is already there.
#   scripts/install-deps.sh            building and testing
#   scripts/install-deps.sh package    also installing and packaging (scripts/package.sh)
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-wayland  # the window on X11 and on Wayland
    qt6-l10n-tools qt6-tools-dev  # its English texts: lupdate, lrelease and their CMake functions
    libgtest-dev libgmock-dev
    libcli11-dev nlohmann-json3-dev
    libnftables-dev nftables
    iproute2 procps
    tcpdump tshark  # the Wireshark dissector's test: a capture, decoded
    xvfb xauth weston fonts-noto-cjk fonts-liberation2  # displays and fonts for the window's tests
    clang libclang-rt-14-dev clang-format
    libbenchmark-dev
    libsodium-dev
    libmicrohttpd-dev libgnutls28-dev libcrypt-dev libyaml-cpp-dev zlib1g-dev  # the exporter's HTTP, TLS, bcrypt, web config, gzip
    prometheus openssl curl  # the exporter's tests: promtool, a Prometheus server, certificates
    ccache
    ansible-core
    openssh-server
    ansible-lint
)
if [[ "${1:-}" == package ]]; then
    # Man pages and icons for `cmake --install`; dpkg-buildpackage with debhelper; the checks
    # of the packages (lintian pulls in much of Perl, so only this path installs it):
    # hardening-check (devscripts), diffoscope, autopkgtest, and ufw for the firewall profile.
    packages+=(help2man librsvg2-bin dpkg-dev debhelper file man-db
               lintian desktop-file-utils appstream devscripts diffoscope-minimal autopkgtest
               ufw)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    "${sudo_cmd[@]}" apt-get update -qq >/dev/null
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
