#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# runpath.sh [--prune FOLDER]... TREE...
#
# Checks that no ELF file under any TREE (a build tree, an install prefix)
# has in its RUNPATH or RPATH an element that the loader reads against the
# working folder: an empty one, or a relative one not starting with
# $ORIGIN. Such a file, loaded by a process started from a folder that
# holds a planted library of a name it needs, loads that library. Each
# offending file is named with its elements. The FOLDERs under a TREE are
# left out: the packaging tests build there, and check what they build
# themselves. Skipped when readelf is missing.
set -euo pipefail
source "$(dirname "$0")/checks.sh"
needs readelf
check_search_paths "$@"
