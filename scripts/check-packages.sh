#!/usr/bin/env bash
# Checks the Debian packages the way a distribution and a user meet them: lintian, hardening-check
# on every program, the desktop entry and the AppStream metainfo validated, then installed with
# apt-get, used, removed and purged, with nothing left behind, and last the autopkgtest tests
# (debian/tests) against the installed packages. Needs root: it installs on this machine.
#   scripts/check-packages.sh build-package/packages/nimbrax-detector_VERSION_ARCH.changes
set -euo pipefail
[[ $# -eq 1 && $1 == *.changes ]] || { echo "usage: $0 PACKAGES.changes" >&2; exit 2; }
if [[ $(id -u) -ne 0 ]]; then
    echo "check-packages: installing the packages needs root: sudo $0 $*" >&2
    exit 2
fi
changes=$(realpath "$1")
debs=()
names=()
dbgsyms=()
# The packages a user installs; the -dbgsym ones hold the debug symbols the checks read.
for deb in $(dcmd --deb "$changes"); do
    name=$(dpkg-deb --field "$deb" Package)
    if [[ $name == *-dbgsym ]]; then
        dbgsyms+=("$deb")
        continue
    fi
    debs+=("$deb")
    names+=("$name")
done
fail() { echo "check-packages: $*" >&2; exit 1; }
step() { echo "== $*" >&2; }

step "lintian: the source, every package and its debug symbols"
# A warning fails as an error does: each one kept is overridden in debian/ with its reason.
lintian --fail-on error,warning --tag-display-limit 0 "$changes"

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

step "hardening-check: every item yes for every program"
for deb in "${dbgsyms[@]}"; do dpkg-deb --extract "$deb" "$work/debug"; done
# hardening-check cannot see two of the items on Debian 12: its stack-clash test knows only the
# probe loop of a variable-sized frame (the window has fixed frames only), and the control-flow
# marking needs glibc's start files (crt1.o, crti.o) built for it, which Debian 12's are not.
# Both flags are read instead from what every compilation unit of the program was built with.
must_have=(-fstack-clash-protection)
[[ $(dpkg --print-architecture) == amd64 ]] && must_have+=(-fcf-protection)
for program in "$contents"/usr/bin/*; do
    report=$(hardening-check "$program" || true)
    echo "$report" >&2
    missing=$(grep '^ ' <<<"$report" | grep -v ': yes' |
        grep -v -e '^ Stack clash protection:' -e '^ Control flow integrity:' || true)
    [[ -z $missing ]] || fail "${program##*/} is not hardened in full:"$'\n'"$missing"
    id=$(readelf --notes "$program" | awk '/Build ID:/ { print $3 }')
    producers=$(readelf --debug-dump=info --dwarf-depth=1 \
        "$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" 2>/dev/null |
        grep DW_AT_producer) || fail "${program##*/} has no debug symbols in a -dbgsym package"
    for flag in "${must_have[@]}"; do
        ! grep -qv -e "$flag" <<<"$producers" ||
            fail "${program##*/} has code built without $flag"
    done
    echo " every one of its $(wc -l <<<"$producers") compilation units: ${must_have[*]}" >&2
done

step "desktop entry and AppStream metainfo"
desktop_files=("$contents"/usr/share/applications/*.desktop)
metainfo_files=("$contents"/usr/share/metainfo/*.metainfo.xml)
[[ -f ${desktop_files[0]} && -f ${metainfo_files[0]} ]] || fail "no desktop entry or metainfo"
desktop-file-validate "${desktop_files[@]}"
# No network here: the screenshot and home page addresses are not fetched.
appstreamcli validate --no-net "${metainfo_files[@]}"

step "apt-get install ${names[*]}"
export DEBIAN_FRONTEND=noninteractive
# Checks of other checkouts on this machine install the same packages: one at a time.
exec 9>/run/lock/nimbrax-check-packages
flock 9
for name in "${names[@]}"; do
    ! dpkg-query -W "$name" >/dev/null 2>&1 || fail "$name is installed already; remove it first"
done
installed=true
apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null
for name in "${names[@]}"; do dpkg -L "$name"; done | sort -u >"$work/files"
for name in "${names[@]}"; do dpkg-query -W -f='${Conffiles}\n' "$name"; done |
    awk 'NF { print $1 }' >"$work/conffiles"

step "in place: programs, menu entry, man pages, completion, firewall profiles, translations, unit, rules, dissector"
nimbrax-cli --version
nimbrax-devsim --version
nimbrax-exporter --version
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM nimbrax-detector --version
desktop-file-validate /usr/share/applications/com.torvane.NimbraxDetector.desktop
for page in nimbrax-detector nimbrax-cli nimbrax-devsim nimbrax-exporter; do man -w "$page"; done
ls /usr/share/bash-completion/completions/nimbrax-cli \
    /usr/lib/firewalld/services/nimbrax-detector.xml /etc/ufw/applications.d/nimbrax-detector \
    /usr/share/nimbrax-detector/translations/nimbrax-detector_en.qm \
    /lib/systemd/system/prometheus-nimbrax-exporter.service \
    /usr/share/prometheus-nimbrax-exporter/nimbrax-exporter.rules.yml
ls /usr/share/icons/hicolor/scalable/apps/com.torvane.NimbraxDetector.svg \
    /usr/share/icons/hicolor/*/apps/com.torvane.NimbraxDetector.png | wc -l |
    grep -qx 8 || fail "the icon is not in every size"

# Where Debian's Wireshark loads Lua plugins, and loads the dissector from: its fields are known.
if command -v tshark >/dev/null; then
    lua_dir=$(tshark -G folders 2>/dev/null | awk -F'\t' '/^Global Lua Plugins:/ { print $2 }')
    [[ -f $lua_dir/nimbrax.lua ]] || fail "no dissector where Wireshark loads Lua plugins ($lua_dir)"
    tshark -G fields 2>/dev/null | grep -q $'\tnimbrax.ip\t' ||
        fail "Wireshark does not load the installed dissector"
    echo "$lua_dir/nimbrax.lua: loaded by tshark" >&2
fi

# What is still on disk of what the packages installed, directories other packages own aside
# (also a merged /usr's links to them, such as /lib, where the exporter's unit goes).
left_over() {
    while read -r path; do
        [[ $path != /. ]] && [[ -e $path || -L $path ]] || continue
        if [[ -d $path ]] && dpkg-query -S "$path" >/dev/null 2>&1; then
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

step "autopkgtest: debian/tests against the installed packages"
# The packages built are installed as they are, the source package gives the tests; nothing
# is rebuilt. The null testbed is this machine, so what it installs is purged afterwards.
installed=true
autopkgtest --quiet "$changes" -- null || fail "autopkgtest failed (exit status $?)"
dpkg --purge "${names[@]}" >/dev/null 2>&1
installed=false
echo "check-packages: ${names[*]} checked" >&2
