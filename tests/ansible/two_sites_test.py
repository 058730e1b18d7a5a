#!/usr/bin/python3
"""Two sites configured from one ansible-playbook run over SSH.

Runs inside a network test bed (tests/lan/testbed.sh): its tool namespace is the Ansible
controller, its two LAN namespaces are the site hosts, each with an sshd of its own (a key made
here, no password logins) and, behind a second adapter, a LAN namespace of simulated devices
of its own families and counts. The collection is built and installed as a user installs it;
the playbook is the collection's example.

    two_sites_test.py --cli build/bin/nimbrax-cli --devsim build/bin/nimbrax-devsim \
                      --collection ansible
"""

import argparse
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
CALLBACKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "callback")
COMMAND_LINE = re.compile(r"^(applied|unapplied|refused|ignored) ", re.M)
WRONG_PASSWORD = "Wrong-Pw-7731"

passed = 0
failed = 0


def check(condition, what, detail=""):
    global passed, failed
    if condition:
        passed += 1
        print("ok:", what, flush=True)
    else:
        failed += 1
        print("FAILED:", what, flush=True)
        if detail:
            print(detail, flush=True)


def run(command, **kwargs):
    return subprocess.run(command, check=True, text=True, capture_output=True, **kwargs)


def mac(family_number, index):
    return "02:4E:58:%02X:%02X:%02X" % (family_number, index >> 8, index & 0xFF)


FAMILY_NUMBER = {"server": 1, "ub": 2, "ub3": 3, "quin": 4}


class Site:
    """A site host namespace with its sshd, and its device LAN with simulators."""

    def __init__(self, name, namespace, ssh_ip, number, families, work, extra=()):
        self.name = name
        self.namespace = namespace
        self.ssh_ip = ssh_ip
        self.devices_ns = namespace + "-dev"
        self.adapter = "nxs%d" % number
        self.device_if = "nxv%d" % number
        self.adapter_ip = "192.168.%d.1" % (70 + number)
        self.device_ip = "192.168.%d.2" % (70 + number)
        self.families = families  # [(family, count, first index)]
        self.extra = extra  # [(family, index)] of devices from a records file
        self.work = os.path.join(work, name)
        self.state = os.path.join(self.work, "state")
        os.makedirs(self.state)
        self.simulators = []
        self.sshd = None
        self.made_namespace = False

    def devices(self):
        return sorted(
            [(mac(FAMILY_NUMBER[f], i), f)
             for f, count, first in self.families
             for i in range(first, first + count)]
            + [(mac(FAMILY_NUMBER[f], i), f) for f, i in self.extra]
        )

    def start(self, devsim, client_key_pub, records=None):
        run(["ip", "netns", "add", self.devices_ns])
        self.made_namespace = True
        run(["ip", "-n", self.devices_ns, "link", "set", "lo", "up"])
        run(["ip", "link", "add", self.adapter, "netns", self.namespace, "type", "veth",
             "peer", "name", self.device_if, "netns", self.devices_ns])
        run(["ip", "-n", self.namespace, "addr", "add", self.adapter_ip + "/24", "dev", self.adapter])
        run(["ip", "-n", self.devices_ns, "addr", "add", self.device_ip + "/24", "dev", self.device_if])
        run(["ip", "-n", self.namespace, "link", "set", self.adapter, "up"])
        run(["ip", "-n", self.devices_ns, "link", "set", self.device_if, "up"])
        for family, count, first in self.families:
            log = open(os.path.join(self.work, "devsim-%s.log" % family), "w+")
            command = ["ip", "netns", "exec", self.devices_ns, devsim, "--interface",
                       self.device_if, "--family", family, "--count", str(count),
                       "--first-index", str(first)]
            if records and family in records:
                command += ["--records", records[family]]
            self.simulators.append((subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT), log))
        self.start_sshd(client_key_pub)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if all("ready" in self.log_of(log) for _, log in self.simulators):
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("%s: the simulators did not get ready: %s"
                               % (self.name, self.simulator_logs()))

    def start_sshd(self, client_key_pub):
        host_key = os.path.join(self.work, "host_key")
        run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", host_key])
        authorized = os.path.join(self.work, "authorized_keys")
        shutil.copy(client_key_pub, authorized)
        config = os.path.join(self.work, "sshd_config")
        with open(config, "w") as handle:
            handle.write(
                "ListenAddress %s\nHostKey %s\nPidFile %s\nAuthorizedKeysFile %s\n"
                "PubkeyAuthentication yes\nPasswordAuthentication no\n"
                "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                "UsePAM no\nPermitUserEnvironment no\n"
                # The keys live in a private directory below /tmp, which is world-writable.
                "StrictModes no\n"
                # The site's journal stays in the test's directory.
                "SetEnv XDG_STATE_HOME=%s\n"
                "Subsystem sftp internal-sftp\nLogLevel ERROR\n"
                % (self.ssh_ip, host_key, os.path.join(self.work, "sshd.pid"), authorized,
                   self.state)
            )
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        self.sshd_log = open(os.path.join(self.work, "sshd.log"), "w+")
        self.sshd = subprocess.Popen(
            ["ip", "netns", "exec", self.namespace, "/usr/sbin/sshd", "-D", "-e", "-f", config],
            stdout=self.sshd_log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while True:
            try:
                socket.create_connection((self.ssh_ip, 22), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline or self.sshd.poll() is not None:
                    raise RuntimeError("%s: sshd did not start: %s"
                                       % (self.name, self.log_of(self.sshd_log)))
                time.sleep(0.1)
        with open(host_key + ".pub") as handle:
            return "%s %s" % (self.ssh_ip, " ".join(handle.read().split()[:2]))

    def known_host(self):
        with open(os.path.join(self.work, "host_key.pub")) as handle:
            return "%s %s\n" % (self.ssh_ip, " ".join(handle.read().split()[:2]))

    def stop_sshd(self):
        """Every sshd process of the site ends, the listener and the sessions' own."""
        for pid in run(["ip", "netns", "pids", self.namespace]).stdout.split():
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.sshd.wait()

    @staticmethod
    def log_of(log):
        log.flush()
        with open(log.name) as handle:
            return handle.read()

    def simulator_logs(self):
        return "".join(self.log_of(log) for _, log in self.simulators)

    def commands_heard(self):
        return COMMAND_LINE.findall(self.simulator_logs())

    def stop(self):
        for process, log in self.simulators:
            process.terminate()
            process.wait()
            log.close()
        if self.sshd and self.sshd.poll() is None:
            self.sshd.terminate()
            self.sshd.wait()
        if self.made_namespace:
            subprocess.run(["ip", "netns", "delete", self.devices_ns])


class Ansible:
    def __init__(self, work, collection, sites, cli):
        self.work = work
        self.env = dict(os.environ)
        dist = os.path.join(work, "dist")
        collections = os.path.join(work, "collections")
        build = run(["ansible-galaxy", "collection", "build", collection, "--output-path", dist])
        archive = [f for f in os.listdir(dist) if f.endswith(".tar.gz")]
        if len(archive) != 1:
            raise RuntimeError("collection build made no archive: " + build.stdout)
        run(["ansible-galaxy", "collection", "install", os.path.join(dist, archive[0]),
             "-p", collections], env=self.env)
        # The collection's example, run from outside the collection as a user runs it.
        self.playbook = os.path.join(work, "site_settings.yml")
        shutil.copy(os.path.join(collections, "ansible_collections", "torvane", "nimbrax",
                                 "examples", "site_settings.yml"), self.playbook)
        key = os.path.join(work, "client_key")
        known_hosts = os.path.join(work, "known_hosts")
        with open(known_hosts, "w") as handle:
            handle.writelines(site.known_host() for site in sites)
        config = os.path.join(work, "ansible.cfg")
        with open(config, "w") as handle:
            handle.write(
                "[defaults]\nforks = 2\ncollections_path = %s\nlocal_tmp = %s\n"
                "remote_tmp = %s\ninterpreter_python = /usr/bin/python3\n"
                "retry_files_enabled = false\nhost_key_checking = true\ntimeout = 10\n"
                "[ssh_connection]\npipelining = true\ncontrol_path_dir = %s\n"
                "ssh_args = -o ControlMaster=auto -o ControlPersist=30s -o BatchMode=yes"
                " -o IdentitiesOnly=yes -o UserKnownHostsFile=%s -o ConnectTimeout=5\n"
                % (collections, os.path.join(work, "local"), os.path.join(work, "remote"),
                   os.path.join(work, "cp"), known_hosts)
            )
        self.env.update(ANSIBLE_CONFIG=config, ANSIBLE_CALLBACK_PLUGINS=CALLBACKS, ANSIBLE_NOCOLOR="1", ANSIBLE_FORCE_COLOR="0",
                        HOME=work)
        self.inventory = os.path.join(work, "inventory.json")
        self.key = key
        self.cli = cli
        self.sites = sites

    def write_inventory(self, hosts):
        with open(self.inventory, "w") as handle:
            json.dump({"nimbrax_sites": {"hosts": hosts, "vars": {
                "ansible_user": "root", "ansible_ssh_private_key_file": self.key,
                "nimbrax_cli_path": self.cli}}}, handle)

    def play(self, *args, json_output=True, extra_vars=None):
        env = dict(self.env)
        env["ANSIBLE_STDOUT_CALLBACK"] = "results_json" if json_output else "default"
        command = ["ansible-playbook", "-i", self.inventory, self.playbook] + list(args)
        if extra_vars:
            path = os.path.join(self.work, "extra-vars.json")
            with open(path, "w") as handle:
                json.dump(extra_vars, handle)
            command += ["-e", "@" + path]
        started = time.monotonic()
        result = subprocess.run(command, env=env, text=True, capture_output=True, timeout=240)
        print("ansible-playbook %s: exit %d in %.1f s" % (" ".join(args), result.returncode,
                                                          time.monotonic() - started), flush=True)
        if not json_output:
            return result, None
        try:
            return result, json.loads(result.stdout)
        except ValueError:
            return result, None


def task_results(report, task_name):
    """Per host, the result of the task of that name in the results_json callback's report."""
    for task in report.get("tasks", []):
        if task["name"] == task_name:
            return task["hosts"]
    return {}


def outcome(result):
    return "exit %d\nstdout:\n%s\nstderr:\n%s" % (result.returncode, result.stdout[-6000:],
                                                   result.stderr[-3000:])


def test_facts(ansible, sites, run):
    result, report = run
    check(result.returncode == 0 and report is not None, "the facts run succeeds", outcome(result))
    if report is None:
        return
    found = task_results(report, "Find the devices of every family")
    for site in sites:
        devices = found.get(site.name, {}).get("ansible_facts", {}).get("nimbrax_devices", [])
        listed = sorted((d.get("mac"), d.get("family")) for d in devices)
        check(listed == site.devices(), "%s lists every simulated device of its site, with its family"
              % site.name, "listed %s\nsimulated %s" % (listed, site.devices()))
        check(all(d.get("adapter") == site.adapter_ip for d in devices),
              "%s's devices answered on the site's adapter" % site.name, json.dumps(devices)[:2000])
    # A device's name is data: Ansible never evaluates it as a template.
    names = [d.get("name") for d in found.get("site-a", {}).get("ansible_facts", {})
             .get("nimbrax_devices", [])]
    listing = json.dumps(task_results(report, "List the devices found"))
    check("{{ 7 * 191 }}" in names and "1337" not in listing,
          "a device name holding a template is listed as it is, never evaluated",
          "%s\n%s" % (names, listing[:2000]))


def settings_hosts(sites, plan_path):
    a, b = sites
    return {
        a.name: {
            "ansible_host": a.ssh_ip, "nimbrax_adapter": a.adapter,
            "nimbrax_settings": [
                {"mac": mac(1, 0), "family": "server", "ip": "10.101.0.50", "gateway": "10.101.0.1"},
                {"mac": mac(2, 0), "family": "ub", "relayAddress": "10.20.0.5", "relayPort": 6100},
                {"mac": mac(2, 1), "family": "ub", "relayAddress": "10.20.0.5", "relayPort": 6101,
                 "name": "site-a ub 1"},
            ],
            "nimbrax_secrets": {mac(2, 0): "pw-0", mac(2, 1): "pw-1"},
        },
        b.name: {
            "ansible_host": b.ssh_ip, "nimbrax_adapter": b.adapter,
            "nimbrax_plan": plan_path,
            "nimbrax_secrets": {mac(3, 10): "pw-10", mac(3, 11): "pw-11", mac(4, 20): "pw-20"},
        },
    }


SITE_B_PLAN = [
    {"mac": mac(3, 10), "family": "ub3", "relayPort": 6200},
    {"mac": mac(4, 20), "family": "quin", "name": "site-b quin", "group": 7},
]


def devices_report(report, site):
    return task_results(report, "Give the devices their settings").get(site.name, {})


def test_settings(ansible, sites):
    a, b = sites

    # Check and diff: every changed field before and after, nothing sent; the facts of the run.
    result, report = ansible.play("--check", "--diff")
    test_facts(ansible, sites, (result, report))
    if report is None:
        return
    diffs = {site.name: devices_report(report, site).get("diff", []) for site in sites}
    a_relay = [d for d in diffs[a.name] if d.get("before_header", "").startswith(mac(2, 1))]
    check(len(diffs[a.name]) == 3 and len(diffs[b.name]) == 2,
          "the diff shows each device that would change", json.dumps(diffs)[:3000])
    check(a_relay and a_relay[0]["before"] == {"relayAddress": "10.0.0.1", "relayPort": 5001,
                                                "name": "sim-ub-1"}
          and a_relay[0]["after"] == {"relayAddress": "10.20.0.5", "relayPort": 6101,
                                      "name": "site-a ub 1"},
          "the diff shows each field's before and after", json.dumps(a_relay))
    b_quin = [d for d in diffs[b.name] if d.get("before_header", "").startswith(mac(4, 20))]
    check(b_quin and b_quin[0]["before"] == {"name": "sim-quin-20", "group": 20 % 101}
          and b_quin[0]["after"] == {"name": "site-b quin", "group": 7},
          "the plan file from the controller is diffed like the inventory's settings",
          json.dumps(b_quin))
    check(all(report["stats"][s.name]["changed"] >= 1 for s in sites),
          "check mode reports the devices as to be changed", json.dumps(report["stats"]))
    check(not a.commands_heard() and not b.commands_heard(),
          "check mode sends no command to any device", a.simulator_logs() + b.simulator_logs())

    # Applied and verified.
    result, report = ansible.play()
    check(result.returncode == 0 and report is not None, "the settings are applied", outcome(result))
    if report is None:
        return
    for site, count in ((a, 3), (b, 2)):
        outcome_of = devices_report(report, site)
        verified = [d["mac"] for d in outcome_of.get("devices", []) if d.get("result") == "verified"]
        check(outcome_of.get("changed") is True and len(verified) == count,
              "%s: every device applied and verified" % site.name, json.dumps(outcome_of)[:3000])
    heard = {site.name: len(site.commands_heard()) for site in sites}
    listed = {s.name: s.simulator_logs() for s in sites}
    # The simulator logs MACs in lower case.
    check(re.search(r"^applied [SD] server %s$" % mac(1, 0).lower(), listed[a.name], re.M)
          and "applied SETT ub " + mac(2, 1).lower() in listed[a.name]
          and "applied SETT quin " + mac(4, 20).lower() in listed[b.name],
          "the simulators took the settings", "\n".join(listed.values()))

    # The same playbook again: nothing to change, nothing sent.
    result, report = ansible.play()
    check(result.returncode == 0 and report is not None, "the second run succeeds", outcome(result))
    if report is None:
        return
    check(all(report["stats"][s.name]["changed"] == 0 for s in sites),
          "the second run reports changed=0 on both hosts", json.dumps(report["stats"]))
    check({site.name: len(site.commands_heard()) for site in sites} == heard,
          "the second run sends no set command", "\n".join(s.simulator_logs() for s in sites))
    found = task_results(report, "Find the devices of every family")
    quin = [d for d in found[b.name]["ansible_facts"]["nimbrax_devices"] if d["mac"] == mac(4, 20)]
    check(quin and quin[0].get("name") == "site-b quin" and quin[0].get("group") == 7,
          "the facts show the new settings", json.dumps(quin))

    # A wrong device password: the CLI's refusal, nothing written, the password nowhere.
    before = len(a.commands_heard())
    result, _ = ansible.play(
        "--limit", a.name, "-vvv", json_output=False,
        extra_vars={"nimbrax_settings": [{"mac": mac(2, 0), "family": "ub", "relayPort": 6999}],
                    "nimbrax_secrets": {mac(2, 0): WRONG_PASSWORD}})
    output = result.stdout + result.stderr
    # The summary of exit 4, then the CLI's own words naming the device.
    said = re.search(r"a device's password does not match; nothing was sent to any device: (.*)",
                     output)
    check(result.returncode != 0 and said is not None and mac(2, 0) in said.group(1),
          "a wrong password fails the task with the CLI's message", outcome(result))
    check(WRONG_PASSWORD not in output, "the password appears nowhere in the -vvv output",
          [line for line in output.splitlines() if WRONG_PASSWORD in line])
    check(len(a.commands_heard()) == before, "nothing is sent with a wrong password",
          a.simulator_logs())
    journals = []
    for site in sites:
        for root, _, files in os.walk(site.state):
            for name in files:
                with open(os.path.join(root, name), errors="replace") as handle:
                    journals.append(handle.read())
    check(journals and not any(p in j for j in journals for p in (WRONG_PASSWORD, "pw-0", "pw-1")),
          "the sites' journals hold the writes and no password")


def test_unreachable(ansible, sites):
    a, b = sites
    b.stop_sshd()
    result, report = ansible.play("--tags", "facts")
    check(report is not None and report["stats"][b.name].get("unreachable", 0) >= 1,
          "the site whose sshd stopped is reported unreachable", outcome(result))
    if report is None:
        return
    found = task_results(report, "Find the devices of every family")
    devices = found.get(a.name, {}).get("ansible_facts", {}).get("nimbrax_devices", [])
    check(report["stats"][a.name].get("failures", 0) == 0
          and report["stats"][a.name].get("unreachable", 0) == 0
          and sorted((d["mac"], d["family"]) for d in devices) == a.devices(),
          "the other site completes", outcome(result))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--devsim", required=True)
    parser.add_argument("--collection", required=True)
    options = parser.parse_args()
    for tool in ("ansible-playbook", "ansible-galaxy", "ssh-keygen"):
        if shutil.which(tool) is None:
            print("skipped: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return SKIP
    if not os.path.exists("/usr/sbin/sshd"):
        print("skipped: sshd is not installed (scripts/install-deps.sh installs it)")
        return SKIP

    work = tempfile.mkdtemp(prefix="nimbrax-sites-")
    sites = [
        Site("site-a", os.environ["NIMBRAX_NS_LAN1"], os.environ["NIMBRAX_DEVICE_IP1"], 1,
             [("server", 2, 0), ("ub", 2, 0)], work, extra=[("ub", 2)]),
        Site("site-b", os.environ["NIMBRAX_NS_LAN2"], os.environ["NIMBRAX_DEVICE_IP2"], 2,
             [("ub3", 2, 10), ("quin", 1, 20)], work),
    ]
    started = time.monotonic()
    has_apply = False
    try:
        run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", os.path.join(work, "client_key")])
        records = os.path.join(work, "records.json")
        with open(records, "w") as handle:
            json.dump([{"family": "ub", "index": 2, "name": "{{ 7 * 191 }}"}], handle)
        sites[0].start(options.devsim, os.path.join(work, "client_key.pub"), {"ub": records})
        sites[1].start(options.devsim, os.path.join(work, "client_key.pub"))
        ansible = Ansible(work, options.collection, sites, options.cli)
        plan = os.path.join(work, "site-b-plan.json")
        with open(plan, "w") as handle:
            json.dump(SITE_B_PLAN, handle)
        ansible.write_inventory(settings_hosts(sites, plan))

        usage = subprocess.run([options.cli, "--help"], capture_output=True, text=True).stdout
        has_apply = re.search(r"^\s+apply\s", usage, re.M) is not None
        if has_apply:
            test_settings(ansible, sites)
        else:
            test_facts(ansible, sites, ansible.play("--tags", "facts"))
        test_unreachable(ansible, sites)
    finally:
        for site in sites:
            site.stop()
        if failed == 0:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept for a look:", work)
    print("%d passed, %d failed in %.0f s" % (passed, failed, time.monotonic() - started))
    if failed:
        return 1
    if not has_apply:
        print("skipped: nimbrax-cli has no apply command; the settings cases did not run")
        return SKIP
    return 0


if __name__ == "__main__":
    sys.exit(main())
