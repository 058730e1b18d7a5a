#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 Torvane Co., Ltd. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: nimbrax_facts
short_description: Find the Nimbrax devices of a site's LAN
version_added: "1.0.0"
description:
  - Runs C(nimbrax-cli find --json) on the managed host, which must sit in the broadcast
    domain of the devices, since a find is a UDP broadcast and reaches one LAN only.
  - Returns every device that answered as the fact C(nimbrax_devices).
  - Reads the CLI's JSON output; never parses its tables.
  - Read-only; nothing is sent to a device but the find.
author:
  - Torvane Co., Ltd.
requirements:
  - C(nimbrax-cli) on the managed host (the role C(torvane.nimbrax.cli) installs it)
  - Python 3 on the managed host.
options:
  family:
    description:
      - The device family to find, or C(all) for every family in one listen.
    type: str
    choices: [all, server, ub, ub3, quin]
    default: all
  adapter:
    description:
      - The host's adapter to find on, by IPv4 address or interface name.
      - Without it and without I(all_adapters), the host's only adapter with an IPv4 address
        is used; a host with several must name one.
    type: str
  all_adapters:
    description:
      - Find on every adapter of the host that has an IPv4 address.
    type: bool
    default: false
  wait:
    description:
      - Milliseconds to collect replies.
    type: int
    default: 2000
  cli_path:
    description:
      - The C(nimbrax-cli) to run on the managed host; by default the one on C(PATH).
    type: path
extends_documentation_fragment:
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.facts
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
  facts:
    support: full
  platform:
    platforms: posix
seealso:
  - module: torvane.nimbrax.nimbrax_devices
"""

EXAMPLES = r"""
- name: Find every device of the site
  torvane.nimbrax.nimbrax_facts:
    adapter: eth1

- name: Show what answered
  ansible.builtin.debug:
    msg: "{{ item.mac }} {{ item.family }} {{ item.ip }} {{ item.name | default('') }}"
  loop: "{{ nimbrax_devices }}"

- name: Find the UB devices on every adapter of the host
  torvane.nimbrax.nimbrax_facts:
    family: ub
    all_adapters: true
    wait: 3000
"""

RETURN = r"""
ansible_facts:
  description: Facts added to the host.
  returned: success
  type: complex
  contains:
    nimbrax_devices:
      description:
        - One dict per device that answered, with the keys C(nimbrax-cli find --json)
          prints (C(mac), C(family), C(ip), C(netmask), C(gateway), C(dhcp), C(name),
          C(adapter), C(ipConflict), C(macConflict) and the family's further fields).
        - Device texts are as the device reported them; passwords are never included,
          only whether one is set.
      returned: success
      type: list
      elements: dict
      sample:
        - mac: "02:4E:58:02:00:01"
          family: ub
          ip: 10.102.0.11
          netmask: 255.0.0.0
          gateway: 10.102.0.1
          dhcp: 0
          name: sim-ub-1
          mode: 1
          relayAddress: 10.0.0.1
          relayPort: 5001
          adapter: 10.77.0.1
          ipConflict: false
          macConflict: false
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.torvane.nimbrax.plugins.module_utils import nimbrax_cli


def find(module, family):
    """The devices of one family (or all) as find --json lists them; None when the CLI
    does not know the family "all" (a release before it)."""
    args = ["find", "--family", family, "--json"] + nimbrax_cli.search_args(module)
    rc, out, err = nimbrax_cli.run(module, args)
    if family == "all" and rc == 2 and "--family: 'all'" in err:
        return None
    if rc != 0:
        module.fail_json(msg=nimbrax_cli.failure_message(rc, err), rc=rc)
    devices = nimbrax_cli.parse_json(out)
    if not isinstance(devices, list):
        module.fail_json(msg="nimbrax-cli find printed no JSON list", rc=rc)
    for line in err.splitlines():
        if line.startswith("warning: "):
            module.warn(line[len("warning: "):])
    for device in devices:
        # Every record names its family, as a find of all families prints them.
        if family != "all":
            device.setdefault("family", family)
    return devices


def main():
    module = AnsibleModule(
        argument_spec=dict(
            family=dict(type="str", default="all", choices=["all"] + list(nimbrax_cli.FAMILIES)),
            **nimbrax_cli.COMMON_ARGS
        ),
        mutually_exclusive=[("adapter", "all_adapters")],
        supports_check_mode=True,
    )
    family = module.params["family"]
    devices = find(module, family)
    if devices is None:
        devices = []
        for one in nimbrax_cli.FAMILIES:
            devices += find(module, one)
    module.exit_json(changed=False, ansible_facts=dict(nimbrax_devices=devices))


if __name__ == "__main__":
    main()
