#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 Torvane Co., Ltd. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: nimbrax_devices
short_description: Give the Nimbrax devices of a site the settings wanted
version_added: "1.0.0"
description:
  - Runs C(nimbrax-cli apply --json) on the managed host, which must sit in the broadcast
    domain of the devices. The CLI finds the devices named in the plan, checks every entry
    before anything is sent, sends only to devices whose settings differ, and verifies them
    with a find afterwards.
  - The plan names each device by C(mac) and C(family); the fields given are the settings
    wanted, a field left out stays as the device reports it. Keys are those
    C(nimbrax-cli find --json) prints (see M(torvane.nimbrax.nimbrax_facts)); an unknown
    key is an error, keys that are not settings (C(adapter), C(ipConflict), C(passwordSet),
    read-only fields) are ignored.
  - Reports C(changed) only when something was written, so a second run of the same plan
    sends nothing and reports no change.
  - The task fails with the CLI's message for every refusal, and names every device and
    field at fault; a refused plan sends nothing to any device.
  - The I/O families (C(ub), C(ub3), C(quin)) need the device password, from I(password)
    or I(secrets). It reaches the CLI through a file of mode 0600 in the module's private
    temporary directory, never on a command line, and is removed afterwards.
author:
  - Torvane Co., Ltd.
requirements:
  - C(nimbrax-cli) with the C(apply) command on the managed host (the role
    C(torvane.nimbrax.cli) installs it)
  - Python 3 on the managed host.
options:
  devices:
    description:
      - The settings wanted, one dict per device, keyed by C(mac) and C(family) (C(server),
        C(ub), C(ub3) or C(quin)).
      - Quote MAC addresses in YAML; unquoted, some read as numbers.
      - Exactly one of I(devices), I(src) and I(plan) is required.
    type: list
    elements: dict
  src:
    description:
      - A plan file on the controller, as C(nimbrax-cli find --json) or C(--csv) writes it
        and then edited, looked up like the C(src) of M(ansible.builtin.copy) (a role's or
        the playbook's C(files/) folder, or a path).
      - Read on the controller by the module's action plugin; the file is never copied to
        the host.
    type: path
  plan:
    description:
      - The text of a plan, JSON or CSV, for example from C(lookup('template', ...)).
    type: str
  password:
    description:
      - The device password of every I/O device in the plan.
      - Keep it in Ansible Vault; it is never logged or shown.
    type: str
  secrets:
    description:
      - The device passwords by MAC address, for sites whose devices differ.
      - Keep them in Ansible Vault; they are never logged or shown.
    type: dict
  adapter:
    description:
      - The host's adapter to work on, by IPv4 address or interface name.
      - Without it and without I(all_adapters), the host's only adapter with an IPv4 address
        is used.
    type: str
  all_adapters:
    description:
      - Find and send on every adapter of the host that has an IPv4 address; each device
        is sent to on the adapter its reply came in on.
    type: bool
    default: false
  wait:
    description:
      - Milliseconds the finds collect replies.
    type: int
    default: 2000
  cli_path:
    description:
      - The C(nimbrax-cli) to run on the managed host; by default the one on C(PATH).
    type: path
notes:
  - In check mode the CLI runs C(apply --check), which checks the plan against the devices
    found and sends nothing; C(changed) says whether a device would be written.
  - In diff mode each changed device shows its changed fields before and after. A changed
    Wi-Fi password shows as "(set)" and "(changed)", never its text.
  - Every write is also kept in the journal of the CLI on the managed host
    (C(nimbrax-cli journal)), from which C(nimbrax-cli undo) takes a run back.
extends_documentation_fragment:
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.flow
attributes:
  action:
    support: full
  async:
    support: none
  bypass_host_loop:
    support: none
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
seealso:
  - module: torvane.nimbrax.nimbrax_facts
"""

EXAMPLES = r"""
- name: Point two sensors at the new relay server
  torvane.nimbrax.nimbrax_devices:
    adapter: eth1
    devices:
      - mac: "02:4E:58:02:00:01"
        family: ub
        relayAddress: 10.20.0.5
        relayPort: 6000
      - mac: "02:4E:58:02:00:02"
        family: ub
        relayAddress: 10.20.0.5
        relayPort: 6000
    secrets: "{{ vault_nimbrax_passwords }}"

- name: Apply a plan kept beside the playbook (files/plant.csv)
  torvane.nimbrax.nimbrax_devices:
    adapter: eth1
    src: plant.csv
    password: "{{ vault_nimbrax_password }}"

- name: Give a relay server a fixed address
  torvane.nimbrax.nimbrax_devices:
    devices:
      - mac: "02:4E:58:01:00:00"
        family: server
        ip: 10.20.0.5
        netmask: 255.255.255.0
        gateway: 10.20.0.1
        dhcp: 0
"""

RETURN = r"""
run:
  description: The run id of the CLI's journal; null when nothing was sent.
  returned: always
  type: str
  sample: 20261215T090000Z-4f2a
devices:
  description: Each device of the plan and what became of it, as the CLI reports it.
  returned: when the CLI checked the plan against the devices
  type: list
  elements: dict
  contains:
    mac:
      description: The device's MAC address.
      type: str
      sample: "02:4E:58:02:00:01"
    family:
      description: Its family.
      type: str
      sample: ub
    adapter:
      description: The host's address the device answered on.
      type: str
      sample: 10.77.0.1
    result:
      description:
        - C(unchanged), C(verified) (applied and reported back as asked),
          C(not-as-asked), C(no-answer), C(would-change) (check mode) or C(not-sent).
      type: str
      sample: verified
    changed:
      description: Whether a command was sent to the device (would be, in check mode).
      type: bool
    changes:
      description: The fields that differ, each with C(field), C(before) and C(after).
      type: list
      elements: dict
      sample: [{field: relayPort, before: 5001, after: 6000}]
    message:
      description: A line for people, when the CLI has one.
      type: str
problems:
  description:
    - Why the plan was refused, one dict per problem with C(mac), C(family), C(field) and
      C(why); empty unless the task failed before anything was sent.
  returned: always
  type: list
  elements: dict
rc:
  description: The exit status of C(nimbrax-cli apply).
  returned: always
  type: int
  sample: 0
"""

import contextlib
import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.torvane.nimbrax.plugins.module_utils import nimbrax_cli


def secret_args(module, stack):
    """The CLI's password option, its secret in a file of mode 0600 kept until the end."""
    try:
        if module.params["password"] is not None:
            text = nimbrax_cli.one_line(module.params["password"], "password") + "\n"
            option = "--password-file"
        elif module.params["secrets"] is not None:
            text = nimbrax_cli.secrets_lines(module.params["secrets"])
            option = "--secrets"
        else:
            return []
    except ValueError as error:
        module.fail_json(msg=str(error))
    return [option, stack.enter_context(nimbrax_cli.secret_file(module, text))]


def device_diff(device):
    """Ansible's before/after for one device's changed fields."""
    label = "%s (%s)" % (device.get("mac", "?"), device.get("family", "?"))
    changes = device.get("changes") or []
    return dict(
        before_header=label,
        after_header=label,
        before=dict((c.get("field"), c.get("before")) for c in changes),
        after=dict((c.get("field"), c.get("after")) for c in changes),
    )


def main():
    module = AnsibleModule(
        argument_spec=dict(
            devices=dict(type="list", elements="dict"),
            src=dict(type="path"),
            plan=dict(type="str"),
            password=dict(type="str", no_log=True),
            secrets=dict(type="dict", no_log=True),
            **nimbrax_cli.COMMON_ARGS
        ),
        mutually_exclusive=[
            ("devices", "src", "plan"),
            ("password", "secrets"),
            ("adapter", "all_adapters"),
        ],
        required_one_of=[("devices", "src", "plan")],
        supports_check_mode=True,
    )
    params = module.params
    if params["src"] is not None:
        module.fail_json(
            msg="src is read on the controller: call the module as torvane.nimbrax.nimbrax_devices"
            " so that its action plugin runs"
        )
    plan = params["plan"] if params["plan"] is not None else json.dumps(params["devices"])

    with contextlib.ExitStack() as stack:
        args = ["apply", "-", "--json"] + nimbrax_cli.search_args(module)
        if module.check_mode:
            args.append("--check")
        args += secret_args(module, stack)
        rc, out, err = nimbrax_cli.run(module, args, data=plan)

    report = nimbrax_cli.parse_json(out)
    if not isinstance(report, dict):
        report = {}
    devices = report.get("devices") or []
    problems = report.get("problems") or []
    result = dict(
        rc=rc,
        run=report.get("run"),
        devices=devices,
        problems=problems,
        # Anything written, or in check mode anything that would be.
        changed=any(d.get("changed") for d in devices)
        if module.check_mode
        else bool(report.get("changed")),
    )
    if module._diff:
        result["diff"] = [device_diff(d) for d in devices if d.get("changes")]
    if rc != 0:
        # The devices the CLI found at fault after sending, then its own words.
        details = [
            "%s %s: %s" % (d.get("mac"), d.get("family"), d.get("result"))
            + (" (%s)" % d["message"] if d.get("message") else "")
            for d in devices
            if d.get("result") in ("not-as-asked", "no-answer")
        ][: nimbrax_cli.MAX_LISTED]
        if err.strip():
            details.append(err)
        module.fail_json(msg=nimbrax_cli.failure_message(rc, "; ".join(details), problems), **result)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
