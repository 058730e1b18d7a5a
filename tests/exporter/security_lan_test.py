#!/usr/bin/python3
"""The exporter's HTTP side under misuse: logins, plain HTTP on the TLS port, odd paths and
methods, a thousand idle connections, slow and huge requests. It stays up, its memory stays
bounded, and the next scrape succeeds.

Runs in a network test bed (tests/lan/testbed.sh), whose tool namespace keeps the exporter's
finds and every connection of this test to itself.

    security_lan_test.py --exporter build/bin/nimbrax-exporter
"""

import argparse
import os
import resource
import signal
import socket
import ssl
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from exporter_bed import PASSWORD, PORT, USER, Bed, Checks, eventually  # noqa: E402

IDLE = 1000
IDLE_SECONDS = 10  # the server's idle limit
RESIDENT_LIMIT_KB = 64 * 1024


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def connect():
    return socket.create_connection(("127.0.0.1", PORT), timeout=10)


def tls(bed):
    context = ssl.create_default_context(cafile=bed.path("tls.crt"))
    return context.wrap_socket(connect(), server_hostname="127.0.0.1")


def exchange(bed, raw):
    """The status line's code (None for no answer) of a raw request over TLS."""
    try:
        with tls(bed) as s:
            s.sendall(raw)
            answer = b""
            while b"\r\n" not in answer:
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
    except OSError:
        return None
    parts = answer.split(b" ", 2)
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else None


def closed_by_server(s):
    """Whether the server has closed the connection (after a TLS alert, maybe)."""
    s.settimeout(0.2)
    try:
        while s.recv(4096):
            pass
        return True
    except socket.timeout:
        return False
    except OSError:
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exporter", required=True)
    args = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4096)), hard))
    bed = Bed()
    checks = Checks()
    try:
        exporter = bed.start_exporter(args.exporter, ["--web.config.file", bed.web_config()])
        scrape = lambda: bed.get("/metrics")
        checks.check(eventually(lambda: scrape()[0] == 200, 10), "a scrape with the login works", bed.log())

        for what, user, password in (("without a login", None, None), ("with a wrong password", USER, "wrong"),
                                     ("as an unknown user", "grafana", PASSWORD),
                                     ("with an empty password", USER, "")):
            status, body = bed.get("/metrics", user=user, password=password)
            checks.check(status == 401 and "nimbrax_" not in body, "a scrape %s gets 401" % what,
                         "%s %s" % (status, body[:200]))
        for path in ("/devices", "/sd", "/", "/nothing"):
            checks.check(bed.get(path, user=None)[0] == 401, "%s without a login gets 401" % path)

        with connect() as s:
            s.sendall(b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            s.settimeout(5)
            try:
                answer = s.recv(65536)
            except OSError:
                answer = b""
        checks.check(b"nimbrax_" not in answer, "plain HTTP to the TLS port gets no metrics", repr(answer[:200]))

        login = b"Authorization: Basic " + __import__("base64").b64encode(
            ("%s:%s" % (USER, PASSWORD)).encode()) + b"\r\n"
        for request, wanted in (
                (b"GET /../../etc/passwd HTTP/1.1\r\n", (404,)),
                (b"GET /metrics/../metrics HTTP/1.1\r\n", (404,)),
                (b"GET /%2e%2e/metrics HTTP/1.1\r\n", (404,)),
                (b"GET /metrics%00.html HTTP/1.1\r\n", (404,)),
                (b"GET /metrics%00 HTTP/1.1\r\n", (404,)),
                (b"POST /metrics HTTP/1.1\r\nContent-Length: 4\r\n", (405,)),
                (b"DELETE /devices HTTP/1.1\r\n", (405,)),
                (b"HEAD /metrics HTTP/1.1\r\n", (200,)),
                (b"GET /sd HTTP/1.1\r\n", (200,))):
            status = exchange(bed, request + b"Host: 127.0.0.1\r\n" + login + b"Connection: close\r\n\r\nbody")
            checks.check(status in wanted, "%r answers %s" % (request.split(b"\r\n")[0], wanted), str(status))

        huge = exchange(bed, b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n" + login +
                        b"X-Filler: " + b"a" * (1 << 20) + b"\r\n\r\n")
        checks.check(huge in (None, 413, 431), "headers of 1 MiB are refused", str(huge))
        checks.check(scrape()[0] == 200, "the next scrape succeeds")

        before = resident_kb(exporter.pid)
        idle = [connect() for _ in range(IDLE)]
        slow = tls(bed)
        slow_request = b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"s" * 64
        for byte in slow_request[:40]:
            slow.sendall(bytes([byte]))
            time.sleep(0.05)
        status, _ = scrape()
        during = resident_kb(exporter.pid)
        checks.check(status == 200, "a scrape succeeds beside %d idle connections and a slow one" % IDLE)
        checks.check(exporter.poll() is None and during < RESIDENT_LIMIT_KB,
                     "memory stays bounded: %d KiB before, %d KiB with them" % (before, during))
        time.sleep(IDLE_SECONDS + 3)
        dropped = sum(closed_by_server(s) for s in idle)
        checks.check(dropped == IDLE and closed_by_server(slow),
                     "idle and stalled connections are closed after %d s (%d of %d)" % (IDLE_SECONDS, dropped, IDLE))
        for s in idle:
            s.close()
        slow.close()
        checks.check(exporter.poll() is None and scrape()[0] == 200, "the exporter is up and the next scrape succeeds")

        # A web configuration broken by hand: SIGHUP keeps the old one and counts the failure.
        with open(bed.path("web.yml")) as f:
            good = f.read()
        bed.write("web.yml", good.replace("basic_auth_users:", "rate_limit: {burst: 20}\nbasic_auth_users:"))
        exporter.send_signal(signal.SIGHUP)
        failed = eventually(lambda: "nimbrax_config_reload_failures_total 1\n" in scrape()[1], 5)
        checks.check(failed and bed.get("/metrics", user=None)[0] == 401,
                     "a bad web configuration on SIGHUP keeps the old one, login included",
                     bed.log())
        checks.check("rate_limit is not supported" in bed.log(), "and says why")
        bed.write("web.yml", good)
        exporter.send_signal(signal.SIGHUP)
        checks.check(eventually(lambda: "nimbrax_config_last_reload_successful 1\n" in scrape()[1], 5),
                     "the mended file is taken on the next SIGHUP")

        started = time.monotonic()
        exporter.send_signal(signal.SIGTERM)
        try:
            status = exporter.wait(2)
        except subprocess.TimeoutExpired:
            status = None
        refused = False
        try:
            connect().close()
        except OSError:
            refused = True
        checks.check(status == 0 and refused, "SIGTERM ends it within 2 s (%.2f s), its port closed"
                     % (time.monotonic() - started))
        return checks.finish()
    finally:
        bed.close()


if __name__ == "__main__":
    sys.exit(main())
