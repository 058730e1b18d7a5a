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
# What an address may be is the model's (protocol/address_rules.h): no front end works it out.
expect_check fail broadcast_worked_out 'const std::uint32_t broadcast = ip | ~netmask;'
expect_check fail network_worked_out 'if ((device.ip & local->netmask) != network) {'
expect_check fail masked_member 'const bool same = (a ^ b) & adapter.netmask[i];'
expect_check fail prefix_counted 'const int prefix = std::popcount(mask);'
expect_check fail mask_from_prefix 'const std::uint32_t mask = ~0u << (32 - prefix);'
expect_check fail multicast_by_first_byte 'if (ip[0] >= 224) {'
expect_check fail multicast_by_shift 'if ((number >> 28) == 14) {'
expect_check fail multicast_block 'if ((number & 0xF0000000) == 0xE0000000) {'
expect_check fail system_classes 'if (IN_MULTICAST(ntohl(address.s_addr))) {'
expect_check fail all_ones 'if (number == 0xFFFFFFFF) {'
expect_check pass asking_the_model 'if (auto problem = protocol::HostProblem(ip, netmask, pc)) {
const auto& mask = network.netmask; // a reference, not a mask applied
if ((command & kSystemCommandMask) == kAboutCommand) {}
const char* kHelp = "a netmask such as 255.255.255.0 (~mask is no rule in a text)";'
expect_check pass from_the_table 'const FieldRow* mode = FindRow(family, "mode");
const auto [low, high] = ValueRange(*mode); // 0 to the last of "client", "server"
if (key == "mode" || key == "server") {}'

exit $failed
