#!/bin/sh
# stopped-job.sh SECONDS PROGRAM ARGS...: runs PROGRAM with ARGS in a process
# group of its own and, once it has started a process (a check's worker),
# stops the whole group for SECONDS, as Ctrl-Z at a terminal does, then
# continues it; exits as the program does.
set -u
seconds=$1
shift
setsid "$@" &
pid=$!
# At most 30 s for the first child, in tenths.
tries=300
while [ "$tries" -gt 0 ] && [ -z "$(pgrep -P "$pid")" ] && kill -0 "$pid" 2>/dev/null; do
  sleep 0.1
  tries=$((tries - 1))
done
sleep 0.3
kill -STOP -- "-$pid"
sleep "$seconds"
kill -CONT -- "-$pid"
wait "$pid"
