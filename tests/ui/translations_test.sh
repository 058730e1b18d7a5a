#!/usr/bin/env bash
# The English translations are whole and current: lupdate, run on the sources as the build runs
# it, changes nothing in the .ts files (no text new, changed or gone since they were updated), no
# message is left unfinished or empty, and each translation keeps its source's place markers
# (%1, %2, %n), so no value goes missing from a message.
#   translations_test.sh <lupdate> <file listing the sources> <lupdate options> -- <ts files>
set -euo pipefail
lupdate="$1" sources="$2"
shift 2
options=()
while [[ "$1" != "--" ]]; do
    options+=("$1")
    shift
done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
for ts in "$@"; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    "$lupdate" "${options[@]}" "@$sources" -ts "$copy" >"$work/lupdate.log" 2>&1 || {
        cat "$work/lupdate.log" >&2
        exit 1
    }
    if ! diff -u "$ts" "$copy" >&2; then
        echo "FAIL: $ts is not up to date: build the target update_translations and translate" \
             "what it adds" >&2
        failures=$((failures + 1))
    fi
    perl -0777 -ne '
        my $failed = 0;
        while (/<context>\s*<name>([^<]*)<\/name>(.*?)<\/context>/gs) {
            my ($context, $body) = ($1, $2);
            while ($body =~ /<message( numerus="yes")?>(.*?)<\/message>/gs) {
                my ($numerus, $message) = ($1, $2);
                my ($source) = $message =~ /<source>(.*?)<\/source>/s;
                my @forms = $numerus ? $message =~ /<numerusform>(.*?)<\/numerusform>/gs
                                     : $message =~ /<translation>(.*?)<\/translation>/s;
                if ($message =~ /<translation[^>]*type="(unfinished|vanished|obsolete)"/) {
                    print STDERR "FAIL: $context: \"$source\" is $1\n";
                    $failed = 1;
                    next;
                }
                my $markers = join " ", sort(($source =~ /%(?:\d+|n)/g));
                for my $form (@forms) {
                    if ($form eq "") {
                        print STDERR "FAIL: $context: \"$source\" has no translation\n";
                        $failed = 1;
                    } elsif ((join " ", sort(($form =~ /%(?:\d+|n)/g))) ne $markers) {
                        print STDERR "FAIL: $context: \"$form\" does not keep the markers of" .
                                     " \"$source\" ($markers)\n";
                        $failed = 1;
                    }
                }
            }
        }
        exit $failed;
    ' "$copy" || failures=$((failures + 1))
done
exit $((failures > 0))
