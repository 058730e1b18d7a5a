# -*- coding: utf-8 -*-
# Copyright: 2026 Torvane Co., Ltd. All rights reserved.
"""Reads a plan file named by src on the controller and hands its text to the module, so a
plan kept with the playbook never has to be copied to the site host first."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible.errors import AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase


class ActionModule(ActionBase):

    TRANSFERS_FILES = False

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        args = dict(self._task.args)
        src = args.pop("src", None)
        if src is not None:
            if args.get("devices") is not None or args.get("plan") is not None:
                result.update(
                    failed=True, msg="parameters are mutually exclusive: devices|src|plan"
                )
                return result
            try:
                path = self._find_needle("files", src)
                with open(path, "rb") as handle:
                    args["plan"] = to_text(handle.read(), errors="surrogate_or_strict")
            except AnsibleError as error:
                result.update(failed=True, msg="src: %s" % to_text(error))
                return result
            except (OSError, UnicodeError) as error:
                result.update(
                    failed=True, msg="src: %s cannot be read as UTF-8 text: %s" % (src, to_text(error))
                )
                return result
        result.update(
            self._execute_module(
                module_name="torvane.nimbrax.nimbrax_devices", module_args=args, task_vars=task_vars
            )
        )
        return result
