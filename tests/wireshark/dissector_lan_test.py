#!/usr/bin/env python3
"""The Wireshark dissector against real traffic: finds, sets and a password change between
nimbrax-cli and nimbrax-devsim in the LAN test bed, captured with tcpdump and decoded by tshark
with the dissector the build wrote. Every field of every device's last find reply must read as
nimbrax-cli find --json printed it; every datagram must be one the dissector knows. Then a
capture made of those datagrams mangled (bits flipped, cut short, lengthened, captured in part,
random) must decode with no Lua error.

Run inside tests/lan/testbed.sh:
  dissector_lan_test.py NIMBRAX_CLI NIMBRAX_DEVSIM DISSECTOR
"""
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
PORTS = (2057, 4714, 4734, 4744)
failures = []
compared = []


def check(what, expected, actual):
    if expected != actual:
        failures.append(f"{what}\n  expected: {expected!r}\n  got:      {actual!r}")


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


class Tshark:
    """tshark as an unprivileged user: as root it runs no Lua script it is given."""

    def __init__(self, work, dissector):
        self.home = os.path.join(work, "home")
        os.mkdir(self.home)
        os.chown(self.home, 65534, 65534)
        self.dissector = os.path.join(work, "nimbrax.lua")
        shutil.copyfile(dissector, self.dissector)

    def __call__(self, capture, *args):
        result = subprocess.run(
            ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
             "env", f"HOME={self.home}", "tshark", "-n", "-r", capture,
             "-X", f"lua_script:{self.dissector}", *args],
            capture_output=True, encoding="utf-8", errors="backslashreplace")
        if result.returncode != 0:
            raise RuntimeError(f"tshark {' '.join(args)} failed: {result.stderr}")
        return result.stdout + result.stderr

    def fields(self, capture, display_filter, names):
        args = ["-Y", display_filter, "-T", "fields", "-E", "separator=\t", "-E", "occurrence=f"]
        for name in names:
            args += ["-e", name]
        lines = self(capture, *args).splitlines()
        return [line.split("\t") for line in lines if line and not line.startswith("Running as")]


def wait_for(path, text, what):
    for _ in range(100):
        with open(path, encoding="utf-8", errors="replace") as log:
            if text in log.read():
                return
        time.sleep(0.1)
    raise RuntimeError(f"{what} did not start: {open(path).read()}")


# --- the capture ---------------------------------------------------------------------------

def capture_session(work, cli, devsim):
    adapter = os.environ["NIMBRAX_TOOL_IF1"]
    devsim_log = os.path.join(work, "devsim.log")
    capture = os.path.join(work, "session.pcap")
    tcpdump_log = os.path.join(work, "tcpdump.log")
    with open(devsim_log, "w") as log:
        simulator = subprocess.Popen(
            ["ip", "netns", "exec", os.environ["NIMBRAX_NS_LAN1"], devsim, "--interface",
             os.environ["NIMBRAX_DEVICE_IF1"], "--family", "server,ub,ub3,quin", "--count", "2"],
            stdout=log, stderr=subprocess.STDOUT)
    with open(tcpdump_log, "w") as log:
        tcpdump = subprocess.Popen(
            ["tcpdump", "-i", adapter, "-U", "-n", "-w", capture, "udp"],
            stdout=log, stderr=subprocess.STDOUT)
    try:
        wait_for(devsim_log, "ready", "nimbrax-devsim")
        wait_for(tcpdump_log, "listening on", "tcpdump")

        def nimbrax(*args):
            return run(cli, *args[:1], "--adapter", adapter, *args[1:])

        nimbrax("set", "--family", "ub", "--mac", "02:4E:58:02:00:01", "--password", "pw-1",
                "--name", "현관 센서", "--port", "6000")
        nimbrax("set", "--family", "ub3", "--mac", "02:4E:58:03:00:00", "--password", "pw-0",
                "--name", "창고 ☃ 센서", "--ap-ssid", "창고-AP")
        nimbrax("set", "--family", "quin", "--mac", "02:4E:58:04:00:01", "--password", "pw-1",
                "--group", "7", "--mode", "server")
        nimbrax("set", "--family", "server", "--mac", "02:4E:58:01:00:01", "--ip", "10.77.0.99",
                "--netmask", "255.255.255.0", "--gateway", "10.77.0.1")
        nimbrax("passwd", "--family", "ub", "--mac", "02:4E:58:02:00:00", "--old", "pw-0",
                "--new", "new-pw-0")
        found = json.loads(nimbrax("find", "--family", "all", "--expect", "8", "--json"))
        # The last datagrams reach the capture before it stops.
        time.sleep(0.5)
    finally:
        tcpdump.send_signal(signal.SIGINT)
        tcpdump.wait(timeout=10)
        simulator.terminate()
        simulator.wait(timeout=10)
    return capture, found


def shown(value):
    """A value of find --json as tshark prints the field."""
    if isinstance(value, bool):
        return "1" if value else "0"
    return str(value)


def check_session(tshark, capture, found):
    tool_ip = os.environ["NIMBRAX_TOOL_IP1"]
    check("devices found", 8, len(found))
    for device in found:
        names = [f"nimbrax.{key}" for key in device
                 if key not in ("adapter", "ipConflict", "macConflict")]
        # Each device's last find reply: after the sets, as find printed it.
        rows = tshark.fields(capture, f"ip.src != {tool_ip} && nimbrax.mac == {device['mac']}",
                             names)
        if not rows:
            failures.append(f"no find reply of {device['mac']} decoded")
            continue
        decoded = dict(zip(names, rows[-1]))
        for key, value in device.items():
            name = f"nimbrax.{key}"
            if name not in decoded:
                continue
            expected = shown(value)
            actual = decoded[name]
            if key in ("mac", "wifiMac"):
                expected, actual = expected.lower(), actual.lower()
            check(f"{device['family']} {device['mac']} {name}", expected, actual)
            compared.append(name)

    # What the commands carried, as sent.
    sets = [
        ("ub", "SETT", "02:4E:58:02:00:01", ["nimbrax.name", "nimbrax.relayPort"],
         ["현관 센서", "6000"]),
        ("ub3", "SETT", "02:4E:58:03:00:00", ["nimbrax.name", "nimbrax.apSsid"],
         ["창고 ☃ 센서", "창고-AP"]),
        ("quin", "SETT", "02:4E:58:04:00:01", ["nimbrax.group", "nimbrax.mode"], ["7", "2"]),
        ("server", "set command", "02:4E:58:01:00:01",
         ["nimbrax.ip", "nimbrax.netmask", "nimbrax.dhcp", "nimbrax.macText"],
         ["10.77.0.99", "255.255.255.0", "0", "024E58010001"]),
        ("ub", "PASS", "02:4E:58:02:00:00", ["nimbrax.passwordSet"], ["1"]),
    ]
    for family, message, mac, names, expected in sets:
        rows = tshark.fields(
            capture, f'nimbrax.family == "{family}" && nimbrax.message == "{message}" && '
                     f"nimbrax.mac == {mac}", names)
        check(f"{family} {message} to {mac}", expected, rows[0] if rows else None)

    # Every datagram is a message of its family, of its length, decoded without a Lua error.
    ours = "udp.port in {" + ", ".join(str(port) for port in PORTS) + "}"
    seen = {tuple(row) for row in tshark.fields(capture, ours, ["nimbrax.family",
                                                                 "nimbrax.message"])}
    check("datagrams not known", [], tshark.fields(
        capture, f"{ours} && (!nimbrax.message || nimbrax.malformed || nimbrax.partial || "
                 "_ws.malformed)", ["frame.number", "nimbrax.family", "udp.length"]))
    check("Lua errors", [], [line for line in tshark(capture, "-V").splitlines()
                             if "Lua Error" in line][:5])
    for wanted in [("server", "G command"), ("server", "G reply"), ("server", "set command"),
                   ("server", "acknowledgement"), ("ub", "FIND"), ("ub", "find reply"),
                   ("ub", "SETT"), ("ub", "sett acknowledgement"), ("ub", "PASS"),
                   ("ub", "pass acknowledgement"), ("ub3", "find reply"), ("quin", "find reply")]:
        check(f"{wanted} decoded", True, wanted in seen)


# --- the fuzzed capture --------------------------------------------------------------------

def udp_payloads(capture):
    """(source port, destination port, payload) of each Ethernet/IPv4/UDP frame."""
    with open(capture, "rb") as f:
        data = f.read()
    magic = struct.unpack_from("<I", data)[0]
    endian = "<" if magic in (0xA1B2C3D4, 0xA1B23C4D) else ">"
    offset = 24
    out = []
    while offset + 16 <= len(data):
        included = struct.unpack_from(endian + "IIII", data, offset)[2]
        frame = data[offset + 16:offset + 16 + included]
        offset += 16 + included
        if len(frame) < 42 or frame[12:14] != b"\x08\x00" or frame[23] != 17:
            continue
        ip_header = (frame[14] & 0x0F) * 4
        udp = 14 + ip_header
        source, destination, length = struct.unpack_from(">HHH", frame, udp)
        out.append((source, destination, frame[udp + 8:udp + length]))
    return out


def frame(source, destination, payload):
    udp = struct.pack(">HHHH", source, destination, 8 + len(payload), 0) + payload
    ip = struct.pack(">BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, 17, 0,
                     bytes([10, 77, 0, 2]), bytes([10, 77, 0, 255]))
    return b"\xff" * 6 + b"\x02\x00\x00\x00\x00\x01" + b"\x08\x00" + ip + udp


def write_fuzzed(path, real):
    rng = random.Random(29)
    records = []
    for source, destination, payload in real:
        for _ in range(8):
            mangled = bytearray(payload)
            for _ in range(rng.randint(1, 8)):
                if mangled:
                    mangled[rng.randrange(len(mangled))] = rng.randrange(256)
            records.append((source, destination, bytes(mangled), None))
        records.append((source, destination, payload[:rng.randrange(len(payload) + 1)], None))
        records.append((source, destination, payload + bytes(rng.randrange(1, 40)), None))
        # The capture holds only the first bytes of a whole datagram.
        records.append((source, destination, payload, rng.randrange(42, 42 + len(payload) + 1)))
    for port in PORTS:
        for length in list(range(0, 40)) + [128, 334, 337, rng.randrange(400)]:
            records.append((port, port, rng.randbytes(length), None))
    with open(path, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        for number, (source, destination, payload, captured) in enumerate(records):
            whole = frame(source, destination, payload)
            kept = whole[:captured] if captured is not None else whole
            f.write(struct.pack("<IIII", number, 0, len(kept), len(whole)) + kept)
    return len(records)


def check_fuzzed(tshark, work, real):
    path = os.path.join(work, "fuzzed.pcap")
    count = write_fuzzed(path, real)
    text = tshark(path, "-V")
    lua_errors = [line for line in text.splitlines() if "Lua Error" in line]
    check(f"Lua errors decoding {count} mangled datagrams", [], lua_errors[:5])
    check("mangled datagrams marked malformed", True, "Malformed Nimbrax datagram" in text or
          "[Expert Info (Error/Malformed)" in text)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    cli, devsim, dissector = sys.argv[1:]
    for tool in ("tshark", "tcpdump", "setpriv"):
        if shutil.which(tool) is None:
            print(f"dissector test: skipped: no {tool} (scripts/install-deps.sh installs it)")
            return SKIP
    work = tempfile.mkdtemp()
    try:
        os.chmod(work, 0o755)
        tshark = Tshark(work, dissector)
        capture, found = capture_session(work, cli, devsim)
        os.chmod(capture, 0o644)
        check_session(tshark, capture, found)
        check_fuzzed(tshark, work, udp_payloads(capture))
    finally:
        if os.environ.get("NIMBRAX_KEEP"):
            print(f"dissector test: kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure)
    print(f"dissector test: {len(compared)} fields of {len(set(compared))} names compared with "
          f"find --json; {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
