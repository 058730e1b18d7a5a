#!/usr/bin/env bash
# The role torvane.nimbrax.cli on this machine as a site host: installs nimbrax-cli from its
# package, lets the family ports through an active ufw with the packaged profile, changes
# nothing when run again, and the package is removed afterwards. It runs in a mount and network
# namespace of its own with a private copy of /etc/ufw, so the machine's firewall is never
# touched. Needs root and the packages (scripts/package.sh); CI runs it after their check.
#   tests/ansible/cli_role_test.sh build-package/packages/nimbrax-cli_*.deb
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 nimbrax-cli_VERSION_ARCH.deb" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "cli_role_test: needs root (it installs a package)" >&2; exit 2; }
if [[ -z "${NIMBRAX_ROLE_TEST_INSIDE:-}" ]]; then
    dpkg-query -W nimbrax-cli >/dev/null 2>&1 &&
        { echo "cli_role_test: nimbrax-cli is installed already; remove it first" >&2; exit 2; }
    NIMBRAX_ROLE_TEST_INSIDE=1 exec unshare --mount --net --propagation private "$0" "$(realpath "$1")"
fi

deb=$1
collection=$(cd "$(dirname "$0")/../../ansible" && pwd)
work=$(mktemp -d)
clean_up() {
    dpkg --purge nimbrax-cli >/dev/null 2>&1 || true
    umount /etc/ufw 2>/dev/null || true
    rm -rf "$work"
}
trap clean_up EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# ufw keeps its state below /etc/ufw and its rules in this namespace's tables.
cp -a /etc/ufw "$work/ufw"
mount --bind "$work/ufw" /etc/ufw
ip link set lo up
ufw --force enable >/dev/null

export HOME=$work ANSIBLE_COLLECTIONS_PATH=$work/collections ANSIBLE_LOCAL_TEMP=$work/tmp \
    ANSIBLE_REMOTE_TEMP=$work/tmp ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 ANSIBLE_NOCOLOR=1
ansible-galaxy collection build "$collection" --output-path "$work/dist" >/dev/null
ansible-galaxy collection install "$work"/dist/torvane-nimbrax-*.tar.gz -p "$work/collections" >/dev/null
cat >"$work/install.yml" <<EOF
- name: Install nimbrax-cli
  hosts: localhost
  connection: local
  gather_facts: false
  roles:
    - role: torvane.nimbrax.cli
      vars:
        nimbrax_cli_deb: $deb
EOF

first=$(ansible-playbook "$work/install.yml" 2>&1) || fail "the role failed: $first"
grep -Eq 'localhost +: ok=[0-9]+ +changed=[1-9]' <<<"$first" || fail "the first run changed nothing: $first"
nimbrax-cli --version >/dev/null || fail "nimbrax-cli is not installed"
status=$(ufw status)
grep -q '^nimbrax-detector .*ALLOW' <<<"$status" || fail "ufw does not allow nimbrax-detector: $status"
echo "ok: the role installs nimbrax-cli and allows its ufw profile"

second=$(ansible-playbook "$work/install.yml" 2>&1) || fail "the second run failed: $second"
grep -Eq 'localhost +: ok=[0-9]+ +changed=0 ' <<<"$second" || fail "the second run changed something: $second"
echo "ok: a second run changes nothing"

# A host without an active firewall is left as it is.
ufw --force disable >/dev/null
dpkg --purge nimbrax-cli >/dev/null
third=$(ansible-playbook "$work/install.yml" 2>&1) || fail "the role failed without ufw: $third"
grep -A2 'Allow the packaged ufw application profile\]' <<<"$third" | grep -q '^skipping' ||
    fail "the role touched an inactive ufw: $third"
echo "ok: an inactive ufw is left alone"
echo "3 passed, 0 failed"
