#!/usr/bin/env bash
# The role torvane.nimbrax.exporter on this machine as a site host: installs the exporter from
# its package with a plan, options and a web configuration whose key and login come from an
# Ansible Vault file; the daemon started as the unit would start it serves HTTPS to that login
# only; a second run changes nothing; check mode reports a change without making it. It runs in
# a mount and network namespace of its own (an adapter leading nowhere), so the machine's
# network is never touched. Needs root and the package (scripts/package.sh); CI runs it after
# the packages' check.
#   tests/ansible/exporter_role_test.sh build-package/packages/prometheus-nimbrax-exporter_*.deb
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 prometheus-nimbrax-exporter_VERSION_ARCH.deb" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "exporter_role_test: needs root (it installs a package)" >&2; exit 2; }
if [[ -z "${NIMBRAX_ROLE_TEST_INSIDE:-}" ]]; then
    dpkg-query -W prometheus-nimbrax-exporter >/dev/null 2>&1 &&
        { echo "exporter_role_test: the exporter is installed already; remove it first" >&2; exit 2; }
    NIMBRAX_ROLE_TEST_INSIDE=1 exec unshare --mount --net --propagation private "$0" "$(realpath "$1")"
fi

deb=$1
collection=$(cd "$(dirname "$0")/../../ansible" && pwd)
work=$(mktemp -d)
daemon=""
clean_up() {
    [[ -n "$daemon" ]] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
    dpkg --purge prometheus-nimbrax-exporter >/dev/null 2>&1 || true
    rm -rf "$work" /etc/prometheus-nimbrax-exporter /etc/systemd/system/prometheus-nimbrax-exporter.service.d
}
trap clean_up EXIT
trap 'exit 1' INT TERM
fail() { echo "FAILED: $*" >&2; exit 1; }
passed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }

ip link set lo up
# An adapter for the finds, leading nowhere.
ip link add nxrole0 type veth peer name nxrole1
ip addr add 10.99.0.1/24 dev nxrole0
ip link set nxrole0 up
ip link set nxrole1 up

export HOME=$work ANSIBLE_COLLECTIONS_PATH=$work/collections ANSIBLE_LOCAL_TEMP=$work/tmp \
    ANSIBLE_REMOTE_TEMP=$work/tmp ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 ANSIBLE_NOCOLOR=1 \
    ANSIBLE_VAULT_PASSWORD_FILE=$work/vault-password
ansible-galaxy collection build "$collection" --output-path "$work/dist" >/dev/null
ansible-galaxy collection install "$work"/dist/torvane-nimbrax-*.tar.gz -p "$work/collections" >/dev/null

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=localhost \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$work/server.key" -out "$work/server.crt" 2>/dev/null
hash=$(python3 -c 'import ctypes; c = ctypes.CDLL("libcrypt.so.1"); c.crypt.restype = c.crypt_gensalt.restype = ctypes.c_char_p
print(c.crypt(b"vault-kept-pw", c.crypt_gensalt(b"$2y$", 10, None, 0)).decode())')
echo "a vault password of this test" >"$work/vault-password"
python3 - "$work" "$hash" <<'PYTHON'
import json, sys
work, hash = sys.argv[1:]
key = open(work + "/server.key").read()
with open(work + "/secrets.yml", "w") as f:
    json.dump({"nimbrax_exporter_tls_key": key, "nimbrax_exporter_basic_auth_users": {"prometheus": hash}}, f)
PYTHON
ansible-vault encrypt "$work/secrets.yml" >/dev/null
echo '[{"family": "ub", "mac": "02:4E:58:02:00:00", "ip": "10.99.0.20"}]' >"$work/plan.json"
write_playbook() {
    cat >"$work/site.yml" <<EOF
- name: Watch the site
  hosts: localhost
  connection: local
  gather_facts: false
  vars_files: [$work/secrets.yml]
  roles:
    - role: torvane.nimbrax.exporter
      vars:
        nimbrax_exporter_deb: $deb
        nimbrax_exporter_interval: "$1"
        nimbrax_exporter_adapters: [nxrole0]
        nimbrax_exporter_plan: $work/plan.json
        nimbrax_exporter_tls_cert: "{{ lookup('file', '$work/server.crt') }}"
EOF
}
write_playbook 30s

first=$(ansible-playbook "$work/site.yml" 2>&1) || fail "the role failed: $first"
grep -Eq 'localhost +: ok=[0-9]+ +changed=[1-9]' <<<"$first" || fail "the first run changed nothing: $first"
grep -q 'vault-kept-pw\|BEGIN PRIVATE KEY' <<<"$first" && fail "the run showed a secret: $first"
[[ $(stat -c %a /etc/prometheus-nimbrax-exporter/server.key) == 600 &&
   $(stat -c %a /etc/prometheus-nimbrax-exporter/web.yml) == 600 ]] ||
    fail "the key or the web configuration is readable by others"
grep -q '^LoadCredential=server.key:/etc/prometheus-nimbrax-exporter/server.key$' \
    /etc/systemd/system/prometheus-nimbrax-exporter.service.d/credentials.conf ||
    fail "the key is not handed over as a credential"
ok "the role installs the exporter, its plan, key and web configuration (mode 0600)"

# As the unit starts it: its ARGS, and the web configuration from the credentials directory.
source /etc/default/prometheus-nimbrax-exporter
# shellcheck disable=SC2086
nimbrax-exporter --web.config.file=/etc/prometheus-nimbrax-exporter/web.yml $ARGS 2>"$work/daemon.log" &
daemon=$!
url=https://127.0.0.1:9714/metrics
for _ in $(seq 50); do
    curl -s -o /dev/null --cacert "$work/server.crt" "$url" && break
    sleep 0.2
done
login=$(curl -s -o /dev/null -w '%{http_code}' --cacert "$work/server.crt" -u prometheus:vault-kept-pw "$url")
anonymous=$(curl -s -o /dev/null -w '%{http_code}' --cacert "$work/server.crt" "$url")
[[ $login == 200 && $anonymous == 401 ]] ||
    fail "the daemon answered $login to the vault's login and $anonymous to none: $(cat "$work/daemon.log")"
curl -s --cacert "$work/server.crt" -u prometheus:vault-kept-pw "$url" | grep -q '^nimbrax_plan_devices 1$' ||
    fail "the daemon does not read the plan"
ok "the daemon started with the role's options serves HTTPS to the vault's login only"

second=$(ansible-playbook "$work/site.yml" 2>&1) || fail "the second run failed: $second"
grep -Eq 'localhost +: ok=[0-9]+ +changed=0 ' <<<"$second" || fail "the second run changed something: $second"
ok "a second run changes nothing"

write_playbook 2m
checked=$(ansible-playbook --check "$work/site.yml" 2>&1) || fail "check mode failed: $checked"
grep -Eq 'localhost +: ok=[0-9]+ +changed=[1-9]' <<<"$checked" || fail "check mode saw no change: $checked"
grep -q -- '--interval=30s' /etc/default/prometheus-nimbrax-exporter || fail "check mode changed the options"
ok "check mode reports a change without making it"
echo "$passed passed, 0 failed"
