#!/bin/sh
# with-limit.sh OPTION VALUE BINS PROGRAM ARGS...: runs PROGRAM with ARGS
# under "ulimit OPTION VALUE" (-v for address space in kB, -n for open
# files); when BINS is not 0, a show of that many video bins, "N:Cue N",
# comes on its standard input (with HEADS set, "N%HEADS:Cue N": all but
# HEADS bins shadowed).
set -e
option=$1
value=$2
bins=$3
shift 3
ulimit "$option" "$value"
if [ "$bins" -eq 0 ]; then
  exec "$@"
fi
awk -v n="$bins" -v heads="${HEADS:-0}" \
  'BEGIN { print "[video]"; for (i = 1; i <= n; i++) print (heads > 0 ? i % heads : i) ":Cue " i }' |
  "$@"
