#!/usr/bin/env bash
# The bash completion of nimbrax-cli against the program itself: commands and options come
# from its --help, values from the completion's own lists.
#   completion_test.sh NIMBRAX_CLI COMPLETION_FILE
set -uo pipefail
cli=$1
source "$(dirname "$0")/expect.sh"
source "$2"

# complete WORD... : what the completion offers for the last word
complete_words() {
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _nimbrax_cli
    echo "${COMPREPLY[*]}"
}

expect "commands" "find set passwd adapters apply backup restore assign journal undo doctor" \
    "$(complete_words '')"
expect "commands by prefix" "set" "$(complete_words 'se')"
expect "the program's options" "--help --version --help-all --debug" "$(complete_words '--')"
expect "a command's options" "--family --rounds" "$(complete_words find --debug '--' | tr ' ' '\n' |
    grep -xE -- '--family|--rounds' | xargs)"
expect "options of the command, not another" "" "$(complete_words adapters '--r')"
expect "option by prefix" "--no-verify --netmask --name" "$(complete_words set --dry-run '--n')"
expect "families" "server ub ub3 quin all" "$(complete_words find --family '')"
expect "families of one at a time" "server ub ub3 quin" "$(complete_words assign --family '')"
expect "families with a password" "ub ub3 quin" "$(complete_words passwd --family '')"
expect "switch values" "on off" "$(complete_words set --wifi-dhcp '')"
expect "modes by prefix" "standalone server" "$(complete_words --debug set --mode 's')"
expect "authentications" "wpa2 wpa wep none" "$(complete_words set --ap-auth '')"
expect "a free value is left to the user" "" "$(complete_words set --mac '')"
expect "a number is left to the user" "" "$(complete_words find --wait '')"
expect "a flag is followed by options" "--json" "$(complete_words find --csv '--j')"
expect "the loopback is no adapter" "" \
    "$(complete_words find --adapter '' | tr ' ' '\n' | grep -xE 'lo|127\.0\.0\.1')"
directory=$(mktemp -d)
touch "$directory/secret.txt"
expect "password files" "$directory/secret.txt" "$(complete_words set --password-file "$directory/se")"
expect "Wi-Fi password files" "$directory/secret.txt" \
    "$(complete_words set --sta-password-file "$directory/se")"
rm -rf "$directory"
finish
