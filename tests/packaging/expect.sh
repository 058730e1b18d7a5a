# Sourced by the shell tests here: expect WHAT EXPECTED ACTUAL, then finish at the end.
checks=0
failures=0
expect() {
    checks=$((checks + 1))
    if [[ $2 != "$3" ]]; then
        printf 'FAIL %s\n  expected: %q\n  got:      %q\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}
finish() {
    echo "$((checks - failures)) passed, $failures failed"
    [[ $failures -eq 0 ]]
}
