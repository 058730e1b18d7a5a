# -*- coding: utf-8 -*-
# Copyright: 2026 Torvane Co., Ltd. All rights reserved.
"""Runs nimbrax-cli for the modules: finds the binary, hands it secrets through files only
the module's user can read, reads its JSON and turns its exit codes into messages."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import contextlib
import json
import os
import re
import tempfile

FAMILIES = ("server", "ub", "ub3", "quin")

# Options every module shares; the modules' DOCUMENTATION describes them.
COMMON_ARGS = dict(
    cli_path=dict(type="path"),
    adapter=dict(type="str"),
    all_adapters=dict(type="bool", default=False),
    wait=dict(type="int", default=2000),
)

# What each of the CLI's exit codes means, for the task's msg.
EXIT_MESSAGES = {
    1: "the network could not be used on this host",
    2: "nimbrax-cli refused the options or the plan; nothing was sent",
    3: "a device did not answer",
    4: "a device's password does not match; nothing was sent to any device",
    5: "a value does not fit, an address clashes, or a device is missing or answered for"
    " by several hosts; nothing was sent",
    6: "sent, but a device does not report what was asked",
}

MAC_PATTERN = re.compile(r"^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$")

# Enough for every device and problem of a large site; the rest is counted, not listed.
MAX_LISTED = 50


def cli_binary(module):
    """The nimbrax-cli to run: cli_path as given, else the one on PATH."""
    path = module.params.get("cli_path")
    if not path:
        return module.get_bin_path("nimbrax-cli", required=True)
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        module.fail_json(msg="cli_path: %s is not an executable file on this host" % path)
    return path


def search_args(module):
    """The adapter choice and wait, as nimbrax-cli spells them."""
    params = module.params
    if not 0 <= params["wait"] <= 600000:
        module.fail_json(msg="wait: %d is not between 0 and 600000 milliseconds" % params["wait"])
    args = []
    if params["adapter"]:
        args += ["--adapter", params["adapter"]]
    if params["all_adapters"]:
        args.append("--all-adapters")
    args += ["--wait", str(params["wait"])]
    return args


def run(module, args, data=None):
    """Runs the CLI with args (never a secret among them); returns rc, stdout, stderr."""
    command = [cli_binary(module)] + args
    return module.run_command(
        command, data=data, binary_data=True, errors="surrogate_then_replace", check_rc=False
    )


def parse_json(text):
    """The CLI's JSON output, or None when it printed none (it refused its options)."""
    try:
        return json.loads(text)
    except ValueError:
        return None


def one_line(secret, name):
    """A password goes into a file of lines: one without line breaks or NULs."""
    if any(c in secret for c in "\r\n\0"):
        raise ValueError("%s: a password must be one line without NUL characters" % name)
    if not secret:
        raise ValueError("%s: a password must not be empty" % name)
    return secret


def secrets_lines(secrets):
    """The secrets file: a line `MAC password` per device; refuses what the file cannot say."""
    lines = []
    for mac, password in secrets.items():
        # Unquoted YAML turns 12:34:56:... into a number; say so rather than send nonsense.
        if not isinstance(mac, str) or not MAC_PATTERN.match(mac):
            raise ValueError(
                "secrets: key %r is not a MAC address such as 02:4E:58:02:00:01"
                " (quote MAC addresses in YAML)" % (mac,)
            )
        if not isinstance(password, (str, int)):
            raise ValueError("secrets: the password of %s is not a text" % mac)
        password = one_line(str(password), "secrets[%s]" % mac)
        # The file's lines separate the MAC from the password by blanks, which would eat these.
        if password[0] in " \t":
            raise ValueError("secrets[%s]: a password beginning with a blank cannot be given"
                             " in secrets; give it as password" % mac)
        lines.append("%s %s\n" % (mac, password))
    return "".join(lines)


@contextlib.contextmanager
def secret_file(module, text):
    """A file of mode 0600 in the module's private temporary directory holding text,
    removed afterwards: secrets never appear on a command line."""
    fd, path = tempfile.mkstemp(prefix="nimbrax-", dir=module.tmpdir)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as handle:
            handle.write(text)
        yield path
    finally:
        with contextlib.suppress(OSError):
            os.unlink(path)


def failure_message(rc, stderr, problems=None):
    """The task's msg: what the exit code means, then the CLI's own words."""
    summary = EXIT_MESSAGES.get(rc)
    if summary is None:
        summary = (
            "nimbrax-cli was ended by signal %d" % -rc
            if rc < 0
            else "nimbrax-cli ended with status %d" % rc
        )
    details = [describe_problem(p) for p in (problems or [])[:MAX_LISTED]]
    if problems and len(problems) > MAX_LISTED:
        details.append("and %d more problems" % (len(problems) - MAX_LISTED))
    said = stderr.strip()
    if said:
        details.append(said)
    return summary + (": " + "; ".join(details) if details else "")


def describe_problem(problem):
    """One problem of the CLI's report as `MAC family field: why`."""
    if not isinstance(problem, dict):
        return str(problem)
    where = " ".join(
        str(problem[key]) for key in ("mac", "family", "field") if problem.get(key) not in (None, "")
    )
    why = str(problem.get("why", "")).strip()
    return (where + ": " + why) if where else why
