#!/usr/bin/env bash
# Fails when a fact that has one named home is written as a number somewhere else:
#   - a field's limit (characters, a range of numbers) outside the field table
#     (src/protocol/field_table.h), in the program or the benchmarks; tests state limits on
#     purpose, as an independent check of the table;
#   - a control id (src/resources/control_ids.h) or a string id (src/resources/string_ids.h)
#     written as a number where a window, a dialog or a test names a control or a text;
#   - a file name under src/ used twice (CMakeLists.txt aside): an include or a search names
#     one file, and each program's entry is named for its program.
# Prints each offending line. Run by .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."

table=src/protocol/field_table.h
numbers_of() { grep -oE "$1" "$2" | grep -oE '[0-9]+$' | sort -un | paste -sd' '; }

# The limits the table sets: character limits, and each row's range as "min max".
char_limits=$(numbers_of '(\.maxChars|kWifiTextChars) = [0-9]+' "$table")
ranges=$(paste -d' ' <(grep -oE '\.min = [0-9]+' "$table" | grep -oE '[0-9]+$') \
                     <(grep -oE '\.max = [0-9]+' "$table" | grep -oE '[0-9]+$') | paste -sd,)
control_ids=$(numbers_of 'int k[A-Za-z]+ = [0-9]+' src/resources/control_ids.h)
string_ids=$(numbers_of 'int k[A-Za-z]+ = [0-9]+' src/resources/string_ids.h)

# Functions that take a control or string id: every declared parameter named id or ...Id.
declared=$(grep -rhoE '\b[A-Za-z_]+\([^()]*\bint (id|[a-zA-Z]+Id)\b' src --include='*.h')
string_functions=$(grep -oE '^[A-Za-z_]+\([^()]*\bint stringId' <<<"$declared" | sed 's/(.*//'
                   grep -hoE '\b[A-Za-z_]+\(int id\)' src/resources/string_table.h \
                        src/ui/resource_text.h | sed 's/(.*//')
control_functions=$(sed 's/(.*//' <<<"$declared" | sort -u | grep -vxF -f <(echo "$string_functions"))

export char_limits ranges control_ids string_ids
export string_functions=$(echo $string_functions) control_functions=$(echo $control_functions)

# Limits: the program and the benchmarks, but the table and the specified string table.
limit_files=$(git ls-files 'src/*.cpp' 'src/*.h' 'bench/*.cpp' 'bench/*.h' |
              grep -vxF -e "$table" -e src/resources/string_table.cpp)
id_files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' |
           grep -vxF -e src/resources/control_ids.h -e src/resources/string_ids.h)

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
                || /Count\b[^;]*= *$count\b/ || /% *$count\b/;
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
check=ids perl -ne "$program" $id_files || status=1
if [[ $status -ne 0 ]]; then
    echo "check-named-once: name these from their table (field_table.h, control_ids.h," \
         "string_ids.h) instead of writing the number, and give each file under src/ a name" \
         "of its own" >&2
fi
exit $status
