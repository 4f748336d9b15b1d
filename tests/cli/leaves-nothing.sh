#!/bin/sh
# leaves-nothing.sh PROGRAM ARGS...: runs PROGRAM with ARGS, and once it has
# ended looks for any process started under it that still runs (each
# carries an environment entry of this run's own): those are killed, and
# "left N running" said on standard error. Exits as the program does.
set -u
mark="leaves-nothing-$$"
env "STANDIN_TEST_MARK=$mark" "$@"
status=$?
left=0
for environ in /proc/[0-9]*/environ; do
  if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qx "STANDIN_TEST_MARK=$mark"; then
    pid=${environ#/proc/}
    kill -KILL "${pid%/environ}" 2>/dev/null
    left=$((left + 1))
  fi
done
if [ "$left" -gt 0 ]; then
  echo "left $left running" >&2
fi
exit "$status"
