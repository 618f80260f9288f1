#!/bin/bash
# Times two builds of fravlin on the same two spectra of 1,000,000 records,
# interleaved (old, new, old, new, ...), and prints the median wall time of
# each and the ratio new/old; then, where valgrind is installed, the
# instructions each executes (callgrind) and their relative difference.
# The spectra come from bench/make_spectra.cpp: MAKE_SPECTRA names it, or it
# is taken from beside OLD_FRAVLIN or from build/ of this tree.
#   tools/compare_speed.sh OLD_FRAVLIN NEW_FRAVLIN [RUNS]   (RUNS: 15)
set -euo pipefail
export LC_ALL=C
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 OLD_FRAVLIN NEW_FRAVLIN [RUNS]" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
runs=${3:-15}
make_spectra=${MAKE_SPECTRA:-}
for candidate in "$(dirname "$old")/make_spectra" "$(dirname "$0")/../build/make_spectra"; do
    [ -n "$make_spectra" ] || [ ! -x "$candidate" ] || make_spectra=$candidate
done
if [ -z "$make_spectra" ]; then
    echo "$0: make_spectra not found; build it (cmake --build build --target make_spectra)" >&2
    echo "or name it in MAKE_SPECTRA" >&2
    exit 2
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/old" "$tmp/new"
"$make_spectra" 1000000 "$tmp/old/r.txt" "$tmp/old/e.txt"
ln "$tmp/old/r.txt" "$tmp/old/e.txt" "$tmp/new/"
echo "r.txt e.txt" >"$tmp/names"

# Runs PROGRAM in FOLDER without a controlling terminal; prints wall seconds.
time_run() {
    local start end status=0
    start=$EPOCHREALTIME
    (cd "$2" && setsid -w "$1" <"$tmp/names" >/dev/null 2>"$tmp/stderr") || status=$?
    end=$EPOCHREALTIME
    if [ "$status" -ne 0 ]; then
        echo "$0: $1 exited with $status:" >&2
        cat "$tmp/stderr" >&2
        exit 1
    fi
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$tmp/old.times"
: >"$tmp/new.times"
for _ in $(seq "$runs"); do
    time_run "$old" "$tmp/old" >>"$tmp/old.times"
    time_run "$new" "$tmp/new" >>"$tmp/new.times"
done
for file in complex.out magnitude_phase.out; do
    cmp -s "$tmp/old/$file" "$tmp/new/$file" || echo "warning: $file differs between old and new"
done
old_median=$(median <"$tmp/old.times")
new_median=$(median <"$tmp/new.times")
echo "1,000,000 records, $runs runs each, interleaved"
range() { sort -g "$1" | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "%.4f .. %.4f", $1, $2 }'; }
printf 'old: median %.4f s  (range %s)  %s\n' "$old_median" "$(range "$tmp/old.times")" "$old"
printf 'new: median %.4f s  (range %s)  %s\n' "$new_median" "$(range "$tmp/new.times")" "$new"
awk -v a="$old_median" -v b="$new_median" 'BEGIN { printf "ratio new/old: %.4f\n", b / a }'

if ! command -v valgrind >/dev/null; then
    echo "valgrind not installed: no instruction counts"
    exit 0
fi
# Prints the instructions that PROGRAM executes in FOLDER, from callgrind's
# "Collected" line.
instructions() {
    (cd "$2" && setsid -w valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
        <"$tmp/names" >/dev/null 2>"$tmp/callgrind") || true
    awk '/Collected :/ { print $NF }' "$tmp/callgrind"
}
old_count=$(instructions "$old" "$tmp/old")
new_count=$(instructions "$new" "$tmp/new")
if [ -z "$old_count" ] || [ -z "$new_count" ]; then
    echo "$0: callgrind gave no count:" >&2
    cat "$tmp/callgrind" >&2
    exit 1
fi
echo "instructions (callgrind):"
echo "old: $old_count"
echo "new: $new_count"
awk -v a="${old_count//,/}" -v b="${new_count//,/}" \
    'BEGIN { printf "difference (new - old) / old: %+.3f %%\n", (b - a) * 100 / a }'
