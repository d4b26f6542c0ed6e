#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# SignalAt.sh SIGNAL PATTERN COMMAND [ARGUMENT...]
#
# Runs COMMAND with its stderr merged into its stdout, and copies each
# line it writes to this script's stdout and, as it comes, to its stderr.
# Once a line matches the extended regular expression PATTERN, COMMAND
# gets SIGNAL; with an empty SIGNAL it gets none. Exits with COMMAND's
# status, or with 3 when a signal was due but no line matched.
set -euo pipefail
signal=$1 pattern=$2
shift 2
coproc child { exec "$@" 2>&1; }
# shellcheck disable=SC2154 # the coproc sets child_PID
pid=${child_PID}
sent=0
while IFS= read -r line; do
  printf '%s\n' "${line}"
  printf '%s\n' "${line}" >&2
  if [ -n "${signal}" ] && [ "${sent}" -eq 0 ] && [[ ${line} =~ ${pattern} ]]; then
    # A command that has just exited is past any signal.
    kill -s "${signal}" "${pid}" 2>/dev/null || true
    sent=1
  fi
done <&"${child[0]}"
status=0
wait "${pid}" || status=$?
if [ -n "${signal}" ] && [ "${sent}" -eq 0 ]; then
  echo "SignalAt.sh: no line matched '${pattern}': SIG${signal} was not sent" >&2
  exit 3
fi
exit "${status}"
