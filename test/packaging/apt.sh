#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# apt.sh SOURCE WORK: scripts/install-deps.sh waits for each of apt's and
# dpkg's locks while another process holds it, saying which lock and which
# process, and goes on once it is released. Every lock is held in a
# private copy of apt's and dpkg's state under WORK (APT_CONFIG,
# DPKG_ADMINDIR), never in the machine's own: its package database is
# empty, so that every package is missing, and it has no package source,
# so that apt-get update fetches nothing and apt-get install, once past
# the locks, ends with "Unable to locate package" before it could install
# anything.
set -euo pipefail
source "$(dirname "$0")/checks.sh"
source_dir=$1
work=$(realpath -m "$2")
needs apt-get apt-config dpkg-query perl
if [ "$(id -u)" -ne 0 ]; then
  # install-deps.sh runs apt-get through sudo otherwise.
  echo "SKIPPED: needs root"
  exit 77
fi

rm -rf "${work}"
state=${work}/state
mkdir -p "${state}"/{lists/partial,cache/archives/partial,apt,log} \
  "${state}"/dpkg/{updates,info} "${state}"/etc/{apt.conf.d,preferences.d,sources.list.d,trusted.gpg.d}
: >"${state}/dpkg/status"
: >"${state}/etc/sources.list"
cat >"${state}/apt.conf" <<EOF_CONF
Dir::State "${state}/apt";
Dir::State::lists "${state}/lists";
Dir::State::status "${state}/dpkg/status";
Dir::Cache "${state}/cache";
Dir::Etc "${state}/etc";
Dir::Etc::sourcelist "${state}/etc/sources.list";
Dir::Etc::sourceparts "${state}/etc/sources.list.d";
Dir::Etc::parts "${state}/etc/apt.conf.d";
Dir::Etc::preferencesparts "${state}/etc/preferences.d";
Dir::Etc::trustedparts "${state}/etc/trusted.gpg.d";
Dir::Log "${state}/log";
EOF_CONF
export APT_CONFIG=${state}/apt.conf DPKG_ADMINDIR=${state}/dpkg
unset ECMSINGLETON_NO_INSTALL
[ "$(apt-config shell s Dir::State::status/f)" = "s='${state}/dpkg/status'" ] \
  || fail "apt does not read the private state: $(apt-config dump | grep ^Dir)"

# hold LOCK RELEASE: holds the fcntl lock on LOCK as apt and dpkg take
# theirs, prints "held PID" once it has it, and lets it go once a writer
# has opened and closed the FIFO RELEASE.
hold() {
  perl -e '
    use strict;
    use warnings;
    use Fcntl qw(O_RDWR O_CREAT F_SETLKW F_WRLCK SEEK_SET);
    my ($file, $release) = @ARGV;
    sysopen(my $fh, $file, O_RDWR | O_CREAT, 0640) or die "$file: $!\n";
    my $lock = pack("s s x4 q q l x4", F_WRLCK, SEEK_SET, 0, 0, 0);
    fcntl($fh, F_SETLKW, $lock) or die "cannot lock $file: $!\n";
    $| = 1;
    print "held $$\n";
    open(my $wait, "<", $release) or die "$release: $!\n";
    my @ignored = <$wait>;
  ' "$@"
}

failures=0
# Each case: the lock, below the private state, and what takes it.
while read -r lock taker; do
  lock=${state}/${lock}
  release=${work}/release
  output=${work}/output
  rm -f "${release}" "${output}"
  mkfifo "${release}" "${output}"
  exec {holder}< <(hold "${lock}" "${release}")
  holder_pid=$!
  read -r held pid <&"${holder}" || fail "cannot hold ${lock}"
  [ "${held}" = held ] || fail "cannot hold ${lock}: ${held} ${pid}"
  bash "${source_dir}/scripts/install-deps.sh" gazebo5 >"${output}" 2>&1 &
  script_pid=$!
  exec {lines}<"${output}"
  seen=""
  waited=""
  while IFS= read -r line <&"${lines}"; do
    seen+=${line}$'\n'
    if [ -z "${waited}" ] && [[ ${line} == *aiting\ for*"${lock}"*"process ${pid}"* ]]; then
      waited=${line}
      # Still held: the script goes on only once it is released.
      echo >"${release}"
    fi
  done
  exec {lines}<&-
  status=0
  wait "${script_pid}" || status=$?
  if [ -z "${waited}" ]; then
    echo >"${release}"
  fi
  wait "${holder_pid}" || true
  exec {holder}<&-
  if [ -z "${waited}" ]; then
    echo "FAIL: ${lock} (${taker}): install-deps.sh exited (${status})" \
      "while the lock was held, without saying it waits for it:" >&2
    echo "${seen}" >&2
    failures=$((failures + 1))
  elif grep -q '^E: Could not get lock' <<<"${seen}" \
      || [ "${status}" -ne 100 ] \
      || ! grep -q '^E: Unable to locate package' <<<"${seen}"; then
    echo "FAIL: ${lock} (${taker}): once released, apt did not go on to" \
      "find the packages (exit ${status}):" >&2
    echo "${seen}" >&2
    failures=$((failures + 1))
  else
    echo "${lock}: ${waited}"
  fi
done <<'EOF_CASES'
lists/lock apt-get-update
cache/archives/lock apt-get-install
dpkg/lock-frontend apt-get-install
dpkg/lock apt-get-install
EOF_CASES
[ "${failures}" -eq 0 ] || fail "${failures} case(s) failed"
echo "every case passed"
