#!/usr/bin/python3
"""The exporter and nimbrax-cli on one host and adapter: neither keeps the other from finding
or writing, and both see every device.

Runs in a network test bed (tests/lan/testbed.sh): simulated devices of every family on the
first LAN, the exporter finding every 10 s on the tool side, and meanwhile finds and an apply of
nimbrax-cli on the same adapter, back to back for longer than an interval, so that the
exporter's finds overlap them.

    sharing_lan_test.py --exporter build/bin/nimbrax-exporter --devsim build/bin/nimbrax-devsim \
        --cli build/bin/nimbrax-cli
"""

import argparse
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from exporter_bed import FAMILY_NUMBER, Bed, Checks, eventually, mac, samples  # noqa: E402

COUNT = 3
EVERY = {mac(FAMILY_NUMBER[f], i) for f in FAMILY_NUMBER for i in range(COUNT)}


def main():
    parser = argparse.ArgumentParser()
    for option in ("--exporter", "--devsim", "--cli"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    bed = Bed()
    checks = Checks()
    try:
        bed.devsim(args.devsim, ["--family", "server,ub,ub3,quin", "--count", str(COUNT)])
        bed.start_exporter(args.exporter, ["--interval", "10s"])
        cli_env = dict(os.environ, XDG_STATE_HOME=bed.work)

        def metrics():
            return bed.get("/metrics", user=None, tls=False)[1]

        # Every find of the exporter, as it publishes it: (finds so far, devices it heard).
        seen = []
        stop = threading.Event()

        def watch():
            while not stop.is_set():
                text = metrics()
                finds = samples(text, "nimbrax_finds_total").get("")
                if finds and (not seen or seen[-1][0] != finds):
                    up = {labels for labels, value in samples(text, "nimbrax_device_up").items()
                          if value == "1"}
                    seen.append((finds, len(up), samples(text, "nimbrax_find_errors_total").get("")))
                time.sleep(0.2)

        checks.check(eventually(lambda: samples(metrics(), "nimbrax_finds_total").get("") == "1", 20),
                     "the exporter has found once", bed.log())
        watcher = threading.Thread(target=watch)
        watcher.start()

        listed = []
        until = time.monotonic() + 12  # longer than an interval: an exporter find falls inside
        while time.monotonic() < until:
            find = subprocess.run([args.cli, "find", "--family", "all", "--json", "--adapter",
                                   bed.tool_if], capture_output=True, text=True, env=cli_env)
            listed.append({d["mac"] for d in json.loads(find.stdout)} if find.returncode == 0 else find.stderr)
        checks.check(all(macs == EVERY for macs in listed),
                     "each of %d finds of nimbrax-cli lists every device" % len(listed), str(listed))

        plan = bed.write("plan.json", json.dumps(
            [{"family": f, "mac": mac(FAMILY_NUMBER[f], i), "gateway": "10.%d.0.254" % (100 + FAMILY_NUMBER[f])}
             for f in FAMILY_NUMBER for i in range(COUNT)]))
        secrets = bed.write("site.secrets", "".join(
            "%s pw-%d\n" % (mac(FAMILY_NUMBER[f], i), i) for f in ("ub", "ub3", "quin") for i in range(COUNT)), 0o600)
        apply = subprocess.run([args.cli, "apply", plan, "--secrets", secrets, "--json", "--adapter",
                                bed.tool_if], capture_output=True, text=True, env=cli_env)
        results = []
        if apply.returncode == 0:
            results = [d.get("result") for d in json.loads(apply.stdout).get("devices", [])]
        checks.check(len(results) == len(EVERY) and set(results) == {"verified"},
                     "apply verifies every device beside the exporter", apply.stdout + apply.stderr)

        eventually(lambda: len(seen) >= 3, 15)
        stop.set()
        watcher.join()
        checks.check(len(seen) >= 3 and all(up == len(EVERY) and errors == "0" for _, up, errors in seen),
                     "every find of the exporter meanwhile heard every device, without an error",
                     str(seen) + "\n" + bed.log())
        return checks.finish()
    finally:
        bed.close()


if __name__ == "__main__":
    sys.exit(main())
