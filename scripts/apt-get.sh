#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# apt-get.sh ARGUMENT...: runs apt-get ARGUMENT... once no other process
# holds one of apt's locks, waiting for them up to ten minutes in all and
# saying which lock it waits for and which process holds it.
#
# Told to (DPkg::Lock::Timeout), apt-get waits for dpkg's locks itself,
# but it fails at once while another process holds the lock of its lists
# (which "apt-get update" takes, and so the daily update of an unattended
# upgrade) or of its download folder. This script waits for those two
# before it runs apt-get, and gives apt-get what is left of the ten
# minutes for dpkg's. A lock is only tested, and released as soon as it is
# free; when apt-get still fails because another process took one of the
# two in between, the script waits and runs it again. The locks are those
# of apt's configuration (APT_CONFIG and Dir:: options included).
# Needs the rights that apt-get needs.
set -euo pipefail

timeout_seconds=600
deadline=$((SECONDS + timeout_seconds))

eval "$(apt-config shell lists Dir::State::lists/d archives Dir::Cache::archives/d)"
locks=("${lists}lock" "${archives}lock")

# wait_for_lock FILE SECONDS: returns once no other process holds the
# fcntl lock on FILE (apt's and dpkg's kind): with status 0 when nobody
# held it, 3 when it waited for it; fails otherwise, after SECONDS at
# most. Perl is part of every Debian system (perl-base is essential).
wait_for_lock() {
  perl -e '
    use strict;
    use warnings;
    use Fcntl qw(O_RDONLY F_GETLK F_SETLK F_SETLKW F_RDLCK SEEK_SET);
    my ($file, $seconds) = @ARGV;
    # No lock file: nobody holds it.
    sysopen(my $fh, $file, O_RDONLY) or exit 0;
    my $layout = "s s x4 q q l x4";    # struct flock
    my $lock = pack($layout, F_RDLCK, SEEK_SET, 0, 0, 0);
    exit 0 if fcntl($fh, F_SETLK, $lock);
    my $holder = $lock;
    fcntl($fh, F_GETLK, $holder) or die "cannot test $file: $!\n";
    my $pid = (unpack($layout, $holder))[4];
    my $name = "";
    if (open(my $comm, "<", "/proc/$pid/comm")) {
      chomp($name = <$comm> // "");
      $name = " ($name)";
    }
    print STDERR "Waiting for $file, held by process $pid$name,",
      " up to $seconds s\n";
    local $SIG{ALRM} = sub { die "timeout\n" };
    alarm($seconds);
    my $got = eval { fcntl($fh, F_SETLKW, $lock) };
    alarm(0);
    exit 3 if $got;
    die "Gave up waiting for $file after $seconds s\n";
  ' "$1" "$2"
}

# wait_for_locks: waits for each of apt's two locks in turn, within the
# ten minutes; fails with apt-get's status for errors, 100, once they are
# over. Sets waited to 1 when another process held one.
wait_for_locks() {
  local lock status
  waited=0
  for lock in "${locks[@]}"; do
    status=0
    wait_for_lock "${lock}" $((deadline > SECONDS ? deadline - SECONDS : 0)) \
      || status=$?
    case ${status} in
      0) ;;
      3) waited=1 ;;
      *) exit 100 ;;
    esac
  done
}

errors=$(mktemp)
trap 'rm -f "${errors}"' EXIT
exec 3>&1
wait_for_locks
while :; do
  status=0
  # apt-get's errors reach the caller as they come, and the file too.
  apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) \
    "$@" 2>&1 >&3 3>&- | tee "${errors}" >&2 || status=${PIPESTATUS[0]}
  # The lock paths stand in apt's messages in every language. It runs
  # again only when another process held one of the locks since.
  if [ "${status}" -eq 0 ] \
      || ! grep -qF -e "${locks[0]}" -e "${locks[1]}" "${errors}"; then
    exit "${status}"
  fi
  wait_for_locks
  if [ "${waited}" -eq 0 ]; then
    exit "${status}"
  fi
done
