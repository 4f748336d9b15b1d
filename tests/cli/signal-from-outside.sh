#!/bin/sh
# signal-from-outside.sh SIGNAL PROGRAM ARGS...: runs PROGRAM with ARGS and
# --trace, waits until its first host call shows on standard error (the
# module is then inside a handler), sends it SIGNAL from this shell, and
# prints how it ended: "signal N" when the signal ended it, else "exit N".
signal=$1
shift
trace=$(mktemp)
"$@" --trace 2>"$trace" &
pid=$!
until grep -q QueryMediaBin "$trace" || ! kill -0 "$pid" 2>/dev/null; do
  sleep 0.1
done
kill "-$signal" "$pid"
wait "$pid"
status=$?
rm -f "$trace"
if [ "$status" -gt 128 ]; then
  echo "signal $((status - 128))"
else
  echo "exit $status"
fi
