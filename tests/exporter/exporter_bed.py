"""The exporter in a network test bed (tests/lan/testbed.sh): simulated devices on the bed's
first LAN, the exporter on the tool side with a certificate and a login made here, and a way
to ask it over HTTPS. Shared by the exporter's bed tests."""

import base64
import json
import os
import re
import signal
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

SKIP = 77
USER = "prometheus"
PASSWORD = "scrape-secret-71"
PORT = 9714


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, condition, what, detail=""):
        if condition:
            self.passed += 1
            print("ok:", what, flush=True)
        else:
            self.failed += 1
            print("FAILED:", what, flush=True)
            if detail:
                print(detail, flush=True)
        return condition

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed), flush=True)
        return 1 if self.failed else 0


def mac(family_number, index):
    return "02:4E:58:%02X:%02X:%02X" % (family_number, index >> 8, index & 0xFF)


FAMILY_NUMBER = {"server": 1, "ub": 2, "ub3": 3, "quin": 4}


def eventually(condition, seconds, step=0.25):
    """The condition's first true value within the time, else its last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


def bcrypt(password):
    import ctypes
    crypt = ctypes.CDLL("libcrypt.so.1")
    crypt.crypt_gensalt.restype = ctypes.c_char_p
    crypt.crypt.restype = ctypes.c_char_p
    salt = crypt.crypt_gensalt(b"$2y$", 10, None, 0)
    return crypt.crypt(password.encode(), salt).decode()


class Bed:
    """Processes started here end with it (SIGTERM, then SIGKILL)."""

    def __init__(self):
        for name in ("NIMBRAX_NS_LAN1", "NIMBRAX_DEVICE_IF1", "NIMBRAX_TOOL_IF1", "NIMBRAX_TOOL_IP1"):
            if name not in os.environ:
                print("not started by tests/lan/testbed.sh", file=sys.stderr)
                sys.exit(SKIP)
        self.lan = os.environ["NIMBRAX_NS_LAN1"]
        self.device_if = os.environ["NIMBRAX_DEVICE_IF1"]
        self.tool_if = os.environ["NIMBRAX_TOOL_IF1"]
        self.tool_ip = os.environ["NIMBRAX_TOOL_IP1"]
        self.work = tempfile.mkdtemp(prefix="nimbrax-exporter-")
        self.processes = []
        self.exporter = None

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        subprocess.run(["rm", "-rf", self.work])

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, text, mode=0o644):
        path = self.path(name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)
        return path

    def start(self, command, **kwargs):
        process = subprocess.Popen(command, **kwargs)
        self.processes.append(process)
        return process

    def devsim(self, devsim, arguments):
        """A simulator on the first LAN, once it is ready."""
        process = self.start(["ip", "netns", "exec", self.lan, devsim, "--interface", self.device_if]
                             + arguments, stdout=subprocess.PIPE, text=True)
        line = process.stdout.readline()
        if not line.startswith("ready "):
            raise RuntimeError("nimbrax-devsim did not get ready: " + line)
        # Its further lines are not read: keep its pipe from filling.
        subprocess.Popen(["cat"], stdin=process.stdout, stdout=subprocess.DEVNULL)
        return process

    def certificate(self):
        """A self-signed certificate for 127.0.0.1 and localhost, and its key (mode 0600)."""
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:P-256", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                        "-keyout", self.path("tls.key"), "-out", self.path("tls.crt")],
                       check=True, capture_output=True)
        os.chmod(self.path("tls.key"), 0o600)
        return self.path("tls.crt")

    def web_config(self):
        self.certificate()
        return self.write("web.yml", "tls_server_config:\n  cert_file: tls.crt\n  key_file: tls.key\n"
                          "basic_auth_users:\n  %s: %s\n" % (USER, bcrypt(PASSWORD)))

    def start_exporter(self, exporter, arguments):
        self.exporter = self.start([exporter, "--web.listen-address", "127.0.0.1:%d" % PORT,
                                    "--adapter", self.tool_if] + arguments,
                                   stderr=open(self.path("exporter.log"), "w"))
        return self.exporter

    def get(self, path, user=USER, password=PASSWORD, method="GET", headers=None, tls=True):
        """(status, body) of a request to the exporter; status None when no HTTP answer came."""
        context = ssl.create_default_context(cafile=self.path("tls.crt")) if tls else None
        request = urllib.request.Request("%s://127.0.0.1:%d%s" % ("https" if tls else "http", PORT, path),
                                         method=method, headers=dict(headers or {}))
        if user is not None:
            token = base64.b64encode(("%s:%s" % (user, password)).encode()).decode()
            request.add_header("Authorization", "Basic " + token)
        try:
            with urllib.request.urlopen(request, timeout=10, context=context) as response:
                return response.status, response.read().decode()
        except urllib.error.HTTPError as error:
            return error.code, error.read().decode(errors="replace")
        except (urllib.error.URLError, OSError):
            return None, ""

    def log(self):
        with open(self.path("exporter.log")) as f:
            return f.read()


PROMETHEUS_PORT = 9090


def start_prometheus(bed, rules):
    """Debian's Prometheus server with a configuration and data directory of its own, scraping
    the exporter (TLS, the login) every second and evaluating `rules` every second, their waits
    (`for:`) cut to nothing."""
    with open(rules) as f:
        bed.write("rules.yml", re.sub(r"for: \w+", "for: 0s", f.read()))
    bed.write("prometheus.yml", """
global: {scrape_interval: 1s, evaluation_interval: 1s}
rule_files: [rules.yml]
scrape_configs:
  - job_name: nimbrax
    scheme: https
    tls_config: {ca_file: tls.crt}
    basic_auth: {username: %s, password: %s}
    static_configs: [{targets: ["127.0.0.1:%d"]}]
""" % (USER, PASSWORD, PORT))
    return bed.start(["prometheus", "--config.file", bed.path("prometheus.yml"),
                      "--storage.tsdb.path", bed.path("data"),
                      "--web.listen-address", "127.0.0.1:%d" % PROMETHEUS_PORT],
                     stdout=subprocess.DEVNULL, stderr=open(bed.path("prometheus.log"), "w"))


def query(expression):
    """The result of a PromQL query on that server; empty while it cannot answer."""
    url = "http://127.0.0.1:%d/api/v1/query?%s" % (PROMETHEUS_PORT,
                                                    urllib.parse.urlencode({"query": expression}))
    try:
        with urllib.request.urlopen(url, timeout=5) as response:
            return json.load(response)["data"]["result"]
    except OSError:
        return []


def samples(text, name):
    """{labels text: value} of the samples of one metric in the exposition text."""
    found = {}
    for line in text.splitlines():
        if line.startswith(name + "{") or line.startswith(name + " "):
            labels, _, value = line.rpartition(" ")
            found[labels[len(name):]] = value
    return found
