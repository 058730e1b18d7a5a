#!/usr/bin/python3
"""The collection as a user gets it: built and installed with ansible-galaxy, documenting
itself through ansible-doc, its README's examples the files ansible-lint passes, and the
modules' refusals of input they cannot hand to nimbrax-cli.

    collection_test.py --collection ansible --cli build/bin/nimbrax-cli
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import yaml

SKIP = 77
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


def run(command, env, **kwargs):
    return subprocess.run(command, env=env, text=True, capture_output=True, timeout=300, **kwargs)


def readme_blocks(path):
    with open(path) as handle:
        return [yaml.safe_load(b) for b in re.findall(r"```yaml\n(.*?)```", handle.read(), re.S)]


def local_module(env, module, args):
    """Runs a module on this machine as a play would; returns its result."""
    # -vvv shows the module's arguments as it received them, where no_log must hide them.
    result = run(["ansible", "localhost", "-vvv", "-c", "local", "-m", module, "-a", json.dumps(args)],
                 dict(env, ANSIBLE_STDOUT_CALLBACK="minimal"))
    # minimal prints "localhost | FAILED! => {...}", the result without its "failed" key.
    status, _, document = result.stdout[result.stdout.rfind("localhost | "):].partition(" => ")
    try:
        outcome = json.loads(document)
    except ValueError:
        return {}, result
    outcome["failed"] = status.endswith("FAILED!")
    return outcome, result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--collection", required=True)
    parser.add_argument("--cli", required=True)
    options = parser.parse_args()
    for tool in ("ansible", "ansible-galaxy", "ansible-doc", "ansible-lint"):
        if shutil.which(tool) is None:
            print("skipped: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return SKIP

    work = tempfile.mkdtemp(prefix="nimbrax-collection-")
    collections = os.path.join(work, "collections")
    env = dict(os.environ, HOME=work, ANSIBLE_COLLECTIONS_PATH=collections,
               ANSIBLE_LOCAL_TEMP=os.path.join(work, "tmp"), ANSIBLE_REMOTE_TEMP=os.path.join(work, "tmp"),
               ANSIBLE_PYTHON_INTERPRETER="/usr/bin/python3", ANSIBLE_NOCOLOR="1", NO_COLOR="1")
    try:
        build = run(["ansible-galaxy", "collection", "build", options.collection,
                     "--output-path", os.path.join(work, "dist")], env)
        archive = os.path.join(work, "dist", "torvane-nimbrax-1.0.0.tar.gz")
        check(build.returncode == 0 and os.path.exists(archive), "the collection builds",
              build.stdout + build.stderr)
        install = run(["ansible-galaxy", "collection", "install", archive, "-p", collections], env)
        check(install.returncode == 0, "the collection installs", install.stdout + install.stderr)
        installed = os.path.join(collections, "ansible_collections", "torvane", "nimbrax")

        for module, options_named in (("nimbrax_devices", ("devices", "src", "password", "secrets")),
                                      ("nimbrax_facts", ("family", "adapter", "all_adapters"))):
            doc = run(["ansible-doc", "torvane.nimbrax." + module], env)
            text = doc.stdout
            check(doc.returncode == 0 and "EXAMPLES:" in text and "RETURN VALUES:" in text
                  and all("- " + o + "\n" in text for o in options_named),
                  "ansible-doc shows %s's options, examples and return values" % module,
                  doc.stdout[:3000] + doc.stderr)
        for name, option in (("cli", "nimbrax_cli_deb"), ("exporter", "nimbrax_exporter_basic_auth_users")):
            role = run(["ansible-doc", "-t", "role", "torvane.nimbrax." + name], env)
            check(role.returncode == 0 and option in role.stdout,
                  "ansible-doc shows the %s role's options" % name, role.stdout + role.stderr)

        # The README shows the example files that the lint and the LAN test use.
        blocks = readme_blocks(os.path.join(options.collection, "README.md"))
        for name in ("inventory.yml", "site_settings.yml"):
            with open(os.path.join(options.collection, "examples", name)) as handle:
                example = yaml.safe_load(handle)
            check(example in blocks, "the README shows examples/%s as it is" % name)

        lint = run(["ansible-lint", "--offline", "--nocolor", "examples/", "roles/"], env,
                   cwd=installed)
        check(lint.returncode == 0, "ansible-lint passes the examples and the role",
              lint.stdout + lint.stderr)

        # Input the CLI could not be handed is refused before it runs, naming the option.
        cases = [
            ("a MAC that YAML read as a number",
             {"devices": [{"mac": "02:4E:58:02:00:01", "family": "ub"}], "secrets": {"123456": "secret-pw"}},
             "secrets: key '123456' is not a MAC address"),
            ("a password of two lines",
             {"devices": [{"mac": "02:4E:58:02:00:01", "family": "ub"}], "password": "secret-pw\nb"},
             "password: a password must be one line"),
            ("two passwords",
             {"devices": [], "password": "secret-pw", "secrets": {"02:4E:58:02:00:01": "secret-pw-2"}},
             "mutually exclusive"),
            ("a plan file that is not there", {"src": os.path.join(work, "missing.csv")},
             "src: Could not find or access"),
        ]
        for what, args, expected in cases:
            args.setdefault("cli_path", options.cli)
            result, raw = local_module(env, "torvane.nimbrax.nimbrax_devices", args)
            message = result.get("msg", "")
            secret_given = "password" in args or "secrets" in args
            check(result.get("failed") and expected in message
                  and ("invocation" in result or not secret_given)
                  and "secret-pw" not in raw.stdout + raw.stderr,
                  "nimbrax_devices refuses %s" % what, "%s\n%s%s" % (message, raw.stdout[-2000:], raw.stderr))
        result, raw = local_module(env, "torvane.nimbrax.nimbrax_facts",
                                   {"cli_path": os.path.join(work, "no-such-cli")})
        check(result.get("failed") and "cli_path: " in result.get("msg", ""),
              "a cli_path that is not there is named", raw.stdout[-2000:])
    finally:
        if failed == 0:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept for a look:", work)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
