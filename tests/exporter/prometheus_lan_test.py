#!/usr/bin/python3
"""Debian's Prometheus server watches a site through the exporter.

Runs in a network test bed (tests/lan/testbed.sh): simulated devices of every family on the
bed's first LAN; on the tool side the exporter (TLS and basic auth, finds every 10 s, a plan)
and a Prometheus server with a configuration and data directory of its own, scraping it every
second and evaluating the shipped alert rules with their waits (`for:`) cut to nothing.

    prometheus_lan_test.py --exporter build/bin/nimbrax-exporter --devsim build/bin/nimbrax-devsim \
        --cli build/bin/nimbrax-cli --rules packaging/prometheus/nimbrax-exporter.rules.yml
"""

import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from exporter_bed import (FAMILY_NUMBER, Bed, Checks, eventually, mac, query,  # noqa: E402
                          start_prometheus)

QUIET = mac(2, 5)  # a device of a simulator of its own, stopped halfway
READDRESSED = mac(2, 0)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--exporter", "--devsim", "--cli", "--rules"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    bed = Bed()
    checks = Checks()
    try:
        bed.devsim(args.devsim, ["--family", "server,ub,ub3,quin", "--count", "2"])
        quiet = bed.devsim(args.devsim, ["--family", "ub", "--count", "1", "--first-index", "5"])
        plan = bed.write("plan.json", json.dumps(
            [{"family": "ub", "mac": READDRESSED, "ip": "10.102.0.10", "name": "sim-ub-0"}]))
        bed.start_exporter(args.exporter, ["--web.config.file", bed.web_config(),
                                           "--interval", "10s", "--plan", plan])
        start_prometheus(bed, args.rules)

        every = {mac(FAMILY_NUMBER[f], i) for f in FAMILY_NUMBER for i in (0, 1)} | {QUIET}
        up = lambda: {r["metric"]["mac"] for r in query("nimbrax_device_up == 1")}
        checks.check(eventually(lambda: up() == every, 40), "Prometheus sees every device up",
                     "up: %s\nexporter: %s" % (sorted(up()), bed.log()))
        scrape = query('up{job="nimbrax"}')
        checks.check(scrape and scrape[0]["value"][1] == "1", "the scrape over TLS with a login works")

        status, text = bed.get("/metrics")
        lint = subprocess.run(["promtool", "check", "metrics"], input=text, text=True,
                              capture_output=True)
        checks.check(status == 200 and lint.returncode == 0 and not lint.stdout + lint.stderr,
                     "promtool check metrics finds no problem", lint.stdout + lint.stderr)

        quiet.terminate()
        quiet.wait()
        down = lambda: query('nimbrax_device_up{mac="%s"} == 0' % QUIET)
        checks.check(eventually(down, 15), "a device gone quiet is down within one interval")
        firing = lambda: query('ALERTS{alertname="NimbraxDeviceDown",alertstate="firing",mac="%s"}'
                               % QUIET)
        checks.check(eventually(firing, 10), "the device-down alert fires in Prometheus")

        # By hand, while the exporter keeps finding on the same ports.
        readdress = subprocess.run(
            [args.cli, "set", "--family", "ub", "--mac", READDRESSED, "--password", "pw-0",
             "--ip", "10.102.0.99", "--adapter", bed.tool_if],
            capture_output=True, text=True, env=dict(os.environ, XDG_STATE_HOME=bed.work))
        checks.check(readdress.returncode == 0, "nimbrax-cli set works beside the exporter",
                     readdress.stdout + readdress.stderr)
        drift = lambda: query('nimbrax_device_drift{mac="%s",field="ip"} == 1' % READDRESSED)
        checks.check(eventually(drift, 25), "the re-addressed device drifts from the plan in ip")
        same = query('nimbrax_device_drift{mac="%s",field="name"} == 0' % READDRESSED)
        checks.check(bool(same), "its name, as planned, does not drift")
        return checks.finish()
    finally:
        bed.close()


if __name__ == "__main__":
    sys.exit(main())
