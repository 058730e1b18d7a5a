#!/usr/bin/env bash
# Checks the Debian packages the way a user meets them: lintian, the desktop entry and the
# AppStream metainfo validated, then installed with apt-get, used, removed and purged, with
# nothing left behind. Needs root: it installs on this machine.
#   scripts/check-packages.sh build-package/packages/*.deb
set -euo pipefail
[[ $# -gt 0 ]] || { echo "usage: $0 PACKAGE.deb..." >&2; exit 2; }
if [[ $(id -u) -ne 0 ]]; then
    echo "check-packages: installing the packages needs root: sudo $0 $*" >&2
    exit 2
fi
debs=()
names=()
for deb in "$@"; do
    debs+=("$(realpath "$deb")")
    names+=("$(dpkg-deb --field "$deb" Package)")
done
fail() { echo "check-packages: $*" >&2; exit 1; }
step() { echo "== $*" >&2; }

step "lintian"
lintian --fail-on error --tag-display-limit 0 "${debs[@]}"

step "desktop entry and AppStream metainfo"
contents=$(mktemp -d)
work=$(mktemp -d)
installed=false
# A failed check leaves no package of its own behind.
clean_up() {
    if $installed; then dpkg --purge "${names[@]}" >/dev/null 2>&1 || true; fi
    rm -rf "$contents" "$work"
}
trap clean_up EXIT
for deb in "${debs[@]}"; do dpkg-deb --extract "$deb" "$contents"; done
desktop_files=("$contents"/usr/share/applications/*.desktop)
metainfo_files=("$contents"/usr/share/metainfo/*.metainfo.xml)
[[ -f ${desktop_files[0]} && -f ${metainfo_files[0]} ]] || fail "no desktop entry or metainfo"
desktop-file-validate "${desktop_files[@]}"
# No network here: the screenshot and home page addresses are not fetched.
appstreamcli validate --no-net "${metainfo_files[@]}"

step "apt-get install ${names[*]}"
export DEBIAN_FRONTEND=noninteractive
for name in "${names[@]}"; do
    ! dpkg-query -W "$name" >/dev/null 2>&1 || fail "$name is installed already; remove it first"
done
installed=true
apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null
for name in "${names[@]}"; do dpkg -L "$name"; done | sort -u >"$work/files"
for name in "${names[@]}"; do dpkg-query -W -f='${Conffiles}\n' "$name"; done |
    awk 'NF { print $1 }' >"$work/conffiles"

step "in place: programs, menu entry, man pages, completion, firewall profiles, translations"
nimbrax-cli --version
nimbrax-devsim --version
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM nimbrax-detector --version
desktop-file-validate /usr/share/applications/com.torvane.NimbraxDetector.desktop
for page in nimbrax-detector nimbrax-cli nimbrax-devsim; do man -w "$page"; done
ls /usr/share/bash-completion/completions/nimbrax-cli \
    /usr/lib/firewalld/services/nimbrax-detector.xml /etc/ufw/applications.d/nimbrax-detector \
    /usr/share/nimbrax-detector/translations/nimbrax-detector_en.qm
ls /usr/share/icons/hicolor/scalable/apps/com.torvane.NimbraxDetector.svg \
    /usr/share/icons/hicolor/*/apps/com.torvane.NimbraxDetector.png | wc -l |
    grep -qx 8 || fail "the icon is not in every size"

# What is still on disk of what the packages installed, directories other packages own aside.
left_over() {
    while read -r path; do
        [[ $path != /. ]] && [[ -e $path || -L $path ]] || continue
        if [[ -d $path && ! -L $path ]] && dpkg-query -S "$path" >/dev/null 2>&1; then
            continue
        fi
        echo "$path"
    done <"$work/files"
}

step "apt-get remove: only the configuration files stay"
apt-get remove -y -qq "${names[@]}" >/dev/null
left_over | sort >"$work/after-remove"
sort "$work/conffiles" | diff -u - "$work/after-remove" || fail "remove left more than configuration"

step "purge: nothing stays"
# dpkg, not apt-get: packages without configuration files are gone already, and apt knows
# these local packages only while they are installed.
dpkg --purge "${names[@]}" >/dev/null 2>&1
left_over >"$work/after-purge"
[[ ! -s $work/after-purge ]] || fail "purge left: $(cat "$work/after-purge")"
for name in "${names[@]}"; do
    ! dpkg-query -W "$name" >/dev/null 2>&1 || fail "$name is still known to dpkg"
done
echo "check-packages: ${names[*]} checked" >&2
