#!/usr/bin/env bash
# The named-once check fails on each way a field's facts can be written again outside the
# field table, and passes code that names them from the table.
# Usage: named_once_test.sh SOURCE_DIR
set -uo pipefail
check="$1/scripts/check-named-once.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# expect_check WANT NAME CODE: the check on a file holding CODE exits 0 (WANT=pass) or not.
expect_check() {
    local want=$1 name=$2
    printf '%s\n' "$3" >"$dir/$name.cpp"
    local output status=0
    output=$("$check" "$dir/$name.cpp" 2>&1) || status=$?
    if [[ $want == pass && $status -ne 0 ]] || [[ $want == fail && $status -eq 0 ]]; then
        echo "FAIL: $name: expected the check to $want, it exited $status: $output"
        failed=1
    fi
}

expect_check fail mode_names_in_one_line \
    'constexpr std::array<Named, 3> kModes = {{{"client", 0}, {"standalone", 1}, {"server", 2}}};'
expect_check fail auth_names_one_a_line 'constexpr Named kAuths[] = {
    {"wpa2", 0},
    {"wpa", 1},
};'
expect_check fail names_in_a_text 'const char* kHelp = "mode: client|standalone|server";'
expect_check fail keyed_range '    {"relayPort", 1, 65535},'
expect_check fail names_range '    {"mode", 0, 2},'
expect_check fail range_compared 'if (port < 1 || port > 65535) {'
expect_check fail character_limit 'std::string kNote = "the name takes up to 24 characters";'
expect_check pass from_the_table 'const FieldRow* mode = FindRow(family, "mode");
const auto [low, high] = ValueRange(*mode); // 0 to the last of "client", "server"
if (key == "mode" || key == "server") {}'

exit $failed
