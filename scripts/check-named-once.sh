#!/usr/bin/env bash
# Fails when a fact that has one named home is written as a number somewhere else:
#   - a field's limit (characters, a range of numbers) or its value names (client,
#     standalone, server) outside the field table (src/protocol/field_table.h), in the
#     program or the benchmarks: a list of two or more names of one field, a field's key with
#     its range, the range's two ends compared on one line; tests state them on purpose, as an
#     independent check of the table;
#   - a control id (src/resources/control_ids.h) or a string id (src/resources/string_ids.h)
#     written as a number where a window, a dialog or a test names a control or a text;
#   - a file name under src/ used twice (CMakeLists.txt aside): an include or a search names
#     one file, and each program's entry is named for its program;
#   - an address rule outside the model (src/protocol/address_rules.h): what address a device
#     may take (a netmask's host part or network part worked out, a prefix counted, a class of
#     addresses told by its first byte or its block) is asked of the model by every front end
#     (the window, the command line, plans, pools, the simulator, the reports); the system's
#     own sockets (src/platform/) only say where the PC sends.
# Prints each offending line. Run by .ci/run; `scripts/check-named-once.sh FILE...` checks only
# the files given.
set -euo pipefail
cd "$(dirname "$0")/.."

table=src/protocol/field_table.h
numbers_of() { grep -oE "$1" "$2" | grep -oE '[0-9]+$' | sort -un | paste -sd' '; }

# The limits the table sets: character limits, and each row's range as "min max".
char_limits=$(numbers_of '(\.maxChars|kWifiTextChars) = [0-9]+' "$table")
ranges=$(paste -d' ' <(grep -oE '\.min = [0-9]+' "$table" | grep -oE '[0-9]+$') \
                     <(grep -oE '\.max = [0-9]+' "$table" | grep -oE '[0-9]+$') | paste -sd,)
# Each list of value names ("client standalone server"), and each field's key with the
# numbers it takes: its range, or its names' lowest and highest value ("mode 0 2").
read -r -d '' table_reader <<'PERL' || true
    my %lists;
    while (/ValueName (\w+)\[\] = \{(.*?)\};/gs) {
        my ($list, $body) = ($1, $2);
        $lists{$list} = [$body =~ /\{"([^"]+)", *-?\d+/g];
        $values{$list} = [$body =~ /\{"[^"]+", *(-?\d+)/g];
    }
    if ($ENV{part} eq "names") {
        print join(";", map { join " ", @{$lists{$_}} } sort keys %lists), "\n";
        exit;
    }
    my @ranges;
    for my $row (split /\.key = "/) {
        my ($key) = $row =~ /^(\w+)"/ or next;
        if ($row =~ /\.min = (\d+)/ && (my ($min) = $1) && $row =~ /\.max = (\d+)/) {
            push @ranges, "$key $min $1";
        } elsif ($row =~ /\.names = (\w+)/ && $values{$1}) {
            my @v = sort { $a <=> $b } @{$values{$1}};
            push @ranges, "$key $v[0] $v[-1]";
        }
    }
    print join(",", @ranges), "\n";
PERL
value_names=$(part=names perl -0777 -ne "$table_reader" "$table")
keyed_ranges=$(part=ranges perl -0777 -ne "$table_reader" "$table")
control_ids=$(numbers_of 'int k[A-Za-z]+ = [0-9]+' src/resources/control_ids.h)
string_ids=$(numbers_of 'int k[A-Za-z]+ = [0-9]+' src/resources/string_ids.h)

# Functions that take a control or string id: every declared parameter named id or ...Id.
declared=$(grep -rhoE '\b[A-Za-z_]+\([^()]*\bint (id|[a-zA-Z]+Id)\b' src --include='*.h')
string_functions=$(grep -oE '^[A-Za-z_]+\([^()]*\bint stringId' <<<"$declared" | sed 's/(.*//'
                   grep -hoE '\b[A-Za-z_]+\(int id\)' src/resources/string_table.h \
                        src/ui/resource_text.h | sed 's/(.*//')
control_functions=$(sed 's/(.*//' <<<"$declared" | sort -u | grep -vxF -f <(echo "$string_functions"))

export char_limits ranges control_ids string_ids value_names keyed_ranges
export string_functions=$(echo $string_functions) control_functions=$(echo $control_functions)

# Limits: the program and the benchmarks, but the table and the specified string table.
limit_files=$(git ls-files 'src/*.cpp' 'src/*.h' 'bench/*.cpp' 'bench/*.h' |
              grep -vxF -e "$table" -e src/resources/string_table.cpp)
id_files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' |
           grep -vxF -e src/resources/control_ids.h -e src/resources/string_ids.h)
# Address rules: the program and the benchmarks, but the model and the socket layer.
rule_files=$(git ls-files 'src/*.cpp' 'src/*.h' 'bench/*.cpp' 'bench/*.h' |
             grep -v -e '^src/protocol/' -e '^src/platform/')
# Files given (by absolute path or from the repository's top): only those, for every check.
if [[ $# -gt 0 ]]; then
    limit_files="$*"
    id_files="$*"
    rule_files="$*"
fi

# Prints every offending line of the files given; exits 1 when there was one.
read -r -d '' program <<'PERL' || true
    BEGIN {
        @chars = split " ", $ENV{char_limits};
        @ranges = map { [split " "] } split /,/, $ENV{ranges};
        %control = map { $_ => 1 } grep { $_ >= 1000 } split " ", $ENV{control_ids};
        %string = map { $_ => 1 } split " ", $ENV{string_ids};
        $cf = join "|", split " ", $ENV{control_functions};
        $sf = join "|", split " ", $ENV{string_functions};
        $limits = $ENV{check} eq "limits";
    }
    sub bad { print "$ARGV:$.: $_[0]: $_"; $found = 1; }
    my $code = $_;
    $code =~ s/"(?:[^"\\]|\\.)*"/""/g; # numbers in texts name no control
    if ($limits) {
        for my $n (@chars) {
            bad("character limit $n") if /\b(at most|up to|longer than|more than|within) $n\b/i
                || /\b$n[- ]?(characters?|chars?|자)/i || /\b[a-zA-Z]*Chars\b[^;]*[=<>] *$n\b/;
        }
        for my $r (@ranges) {
            my ($low, $high, $count) = ($r->[0], $r->[1], $r->[1] - $r->[0] + 1);
            bad("range $low to $high") if /\b$low to $high\b/ || /Range\( *$low *, *$high *\)/
                || /Count\b[^;]*= *$count\b/ || /% *$count\b/
                || (/[<>]=? *$low\b/ && /[<>]=? *$high\b/);
        }
    } else {
        while ($code =~ /\b($cf)\(([^()]*)\)/g) {
            bad("control id") if grep { $control{$_} } $2 =~ /\b(\d+)\b/g;
        }
        while ($code =~ /\b($sf)\(([^()]*)\)/g) {
            bad("string id") if grep { $string{$_} } $2 =~ /\b(\d+)\b/g;
        }
        while ($code =~ /\{([^{}]*)\}/g) {
            my @ids = grep { $control{$_} } $1 =~ /\b(\d+)\b/g;
            bad("control ids") if @ids >= 2;
        }
    }
    close ARGV if eof; # line numbers per file
    END { exit($found ? 1 : 0) }
PERL

# Names and keyed ranges may span lines (an array written one entry a line): whole files.
read -r -d '' whole_files <<'PERL' || true
    BEGIN {
        @lists = map { [split " "] } split /;/, $ENV{value_names};
        @keyed = map { [split " "] } split /,/, $ENV{keyed_ranges};
    }
    sub bad {
        my ($what, $at) = @_;
        my $line = 1 + (substr($_, 0, $at) =~ tr/\n//);
        my ($text) = substr($_, $at) =~ /^([^\n]*)/;
        print "$ARGV:$line: $what: $text\n" unless $seen{"$ARGV:$line"}++;
        $found = 1;
    }
    s{(^|[ \t])//[^\n]*}{$1}mg; # a comment may give an example
    for my $names (@lists) {
        for my $a (@$names) {
            for my $b (grep { $_ ne $a } @$names) {
                # As literals of one statement, or as a list in a text ("client, standalone").
                bad("value names $a, $b", $-[0]) while /"\Q$a\E"[^;]{0,200}?"\Q$b\E"/g;
                bad("value names $a, $b", $-[0])
                    while /\b\Q$a\E(?: *[,|\/] *| +or +)\Q$b\E\b/g;
            }
        }
    }
    for my $r (@keyed) {
        my ($key, $low, $high) = @$r;
        bad("range of $key", $-[0]) while /"\Q$key\E"[^;]{0,120}?\b$low *, *$high\b/g;
    }
    END { exit($found ? 1 : 0) }
PERL

# Prints every line that works out which addresses a device may take instead of asking the model.
read -r -d '' address_rules <<'PERL' || true
    sub bad { print "$ARGV:$.: address rule ($_[0]): $_"; $found = 1; }
    my $code = $_;
    $code =~ s/"(?:[^"\\]|\\.)*"/""/g; # an address in a text is no rule
    $code =~ s{//.*}{};                  # nor one in a comment
    # A netmask by its name, a member or an element of something (not a flag's "...Mask").
    my $mask = qr/(?:[\w\]]+(?:->|\.|\[\w*\]))*(?:\w*net_?mask\w*|\w*subnet\w*|mask)\b(?:\[\w*\])?/i;
    bad("a netmask's host part") if $code =~ /~\s*\(?\s*\*?$mask/;
    # A binary and, spaced as formatted code spaces it (a reference or address-of is not).
    bad("an address masked") if $code =~ /[\w)\]]\s+&\s+\(?\*?$mask/
        || $code =~ /$mask\s+&\s+[\w(*]/;
    bad("a prefix counted") if $code =~ /\b(popcount|countl_one|countl_zero|countr_zero)\b/
        && $code =~ /mask|prefix/i;
    bad("a netmask made from a prefix") if $code =~ /<<\s*\(?\s*32\s*-/;
    bad("a class of addresses")
        if $code =~ /\b(IN_(MULTICAST|LOOPBACK|CLASS[A-E]|EXPERIMENTAL|BADCLASS|LINKLOCAL)|INADDR_(BROADCAST|LOOPBACK|NONE|ALLHOSTS_GROUP))\b/
        || $code =~ /\[\s*0\s*\]\s*(==|!=|>=|<=|<|>)\s*(127|224|239|240|255)\b/
        || $code =~ />>\s*(24|28)\s*\)?\s*(==|!=|>=|<=|<|>)\s*(127|14|15|224|239|240|255)\b/
        || $code =~ /\b0x(7[fF]|[eE]0|[fF]0)0{6}\b|\b0x[fF]{8}\b/;
    close ARGV if eof; # line numbers per file
    END { exit($found ? 1 : 0) }
PERL

status=0
# Tracked files and files not yet added alike, so a copy fails before it is committed.
twice=$(git ls-files --cached --others --exclude-standard src | grep -v '/CMakeLists\.txt$' |
        sort -u | awk -F/ '{ seen[$NF] = seen[$NF] " " $0; count[$NF]++ }
                           END { for (n in count) if (count[n] > 1) print n ":" seen[n] }')
if [[ -n "$twice" ]]; then
    echo "$twice" | sed 's/^/file name used twice under src\/: /'
    status=1
fi
check=limits perl -ne "$program" $limit_files || status=1
perl -0777 -ne "$whole_files" $limit_files || status=1
check=ids perl -ne "$program" $id_files || status=1
perl -ne "$address_rules" $rule_files || status=1
if [[ $status -ne 0 ]]; then
    echo "check-named-once: name these from their table (field_table.h, control_ids.h," \
         "string_ids.h) instead of writing the number, give each file under src/ a name" \
         "of its own, and ask the address rules (protocol/address_rules.h) what an address" \
         "may be" >&2
fi
exit $status
