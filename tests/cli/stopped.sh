#!/bin/sh
# stopped.sh SECONDS PROGRAM ARGS...: runs PROGRAM with ARGS and, once the
# process has stopped itself (SIGSTOP), leaves it stopped for SECONDS, then
# continues it; exits as the program does. A program that never stops is
# waited for all the same.
set -u
seconds=$1
shift
"$@" &
pid=$!
# At most 30 s for the stop, in tenths; the state is the field after the
# program's name, which ends with the last ")".
tries=300
while [ "$tries" -gt 0 ] && [ -r "/proc/$pid/stat" ]; do
  state=$(sed 's/.*) //' "/proc/$pid/stat" | cut -d' ' -f1)
  if [ "$state" = T ]; then
    sleep "$seconds"
    kill -CONT "$pid"
    break
  fi
  sleep 0.1
  tries=$((tries - 1))
done
wait "$pid"
