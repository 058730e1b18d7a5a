#!/usr/bin/python3
"""A picture of Prometheus's alerts page with the device-down alert firing, for the README.

Runs in a network test bed as the Prometheus LAN test does (simulated devices, the exporter,
Debian's Prometheus server with the shipped rules), stops one device, waits for its alert to
fire, and takes the page with headless Chromium (Debian's `chromium`). Run by hand:

    tests/lan/testbed.sh tests/exporter/alerts_screenshot.py --exporter build/bin/nimbrax-exporter \
        --devsim build/bin/nimbrax-devsim --rules packaging/prometheus/nimbrax-exporter.rules.yml \
        --output docs/screenshots/prometheus-alerts.png
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from exporter_bed import PROMETHEUS_PORT, Bed, eventually, mac, query, start_prometheus  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    for option in ("--exporter", "--devsim", "--rules", "--output"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    bed = Bed()
    try:
        bed.devsim(args.devsim, ["--family", "server,ub,ub3,quin", "--count", "2"])
        quiet = bed.devsim(args.devsim, ["--family", "ub", "--count", "1", "--first-index", "5"])
        bed.start_exporter(args.exporter, ["--web.config.file", bed.web_config(), "--interval", "10s"])
        start_prometheus(bed, args.rules)
        if not eventually(lambda: len(query("nimbrax_device_up == 1")) == 9, 40):
            sys.exit("the devices were not all up: " + bed.log())
        quiet.terminate()
        quiet.wait()
        if not eventually(lambda: query('ALERTS{alertname="NimbraxDeviceDown",alertstate="firing"}'), 30):
            sys.exit("the alert did not fire")
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                        "--no-first-run", "--disable-background-networking",
                        "--disable-component-update", "--disable-sync",
                        "--user-data-dir=" + bed.path("chromium"), "--hide-scrollbars",
                        "--window-size=1280,900", "--virtual-time-budget=10000",
                        "--screenshot=" + os.path.abspath(args.output),
                        "http://127.0.0.1:%d/classic/alerts" % PROMETHEUS_PORT],
                       check=True, capture_output=True)
        print("wrote", args.output)
    finally:
        bed.close()


if __name__ == "__main__":
    main()
