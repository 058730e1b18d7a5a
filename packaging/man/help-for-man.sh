#!/bin/sh
# Stands in for a program when help2man asks it for --help or --version: runs the program
# named by NIMBRAX_MAN_PROGRAM and reshapes CLI11's help into paragraphs help2man knows
# (a section per command, the exit codes as a section of their own). NIMBRAX_MAN_HELP_OPTION
# picks the help option (--help-all lists every command's options).
set -eu
program="${NIMBRAX_MAN_PROGRAM:?names the program}"
if [ "${1:-}" = --version ]; then
    exec "$program" --version
fi
"$program" "${NIMBRAX_MAN_HELP_OPTION:---help}" | awk '
    NR == 2 && /^Usage: / { name = $2 }
    /^Subcommands:$/ { print "*Commands*"; commands = 1; next }
    commands && /^[a-z][a-z0-9-]*$/ { print name " " $1 ":"; next }
    /^ +Options:$/ { next }
    /^Exit codes:$/ { print "*Exit status*"; next }
    /^\[Option Group: .*\]$/ { group = 1; next }
    group && /^  \[.*\] *$/ { sub(/^  \[/, "  ("); sub(/\] *$/, ")"); print; next }
    { print }
'
