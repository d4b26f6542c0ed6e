#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# spdx.sh [--check]: puts the project's license identifier,
#   SPDX-License-Identifier: Apache-2.0
# as a comment on the first line of every source file tracked by git that
# lacks it (after the #! line of a script): C++ sources, CMake files and
# templates, shell and awk scripts, Makefiles, the linker version script
# and the lintian overrides. Files that are data (the fuzz corpus, the ABI
# baseline, the Debian copyright, changelog and triggers) and documents are
# left alone. Running it again changes nothing.
#
# With --check it changes nothing, lists the source files that lack the
# line and fails if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

tag="SPDX-License-Identifier: Apache-2.0"
check=false
if [ "${1:-}" = --check ]; then
  check=true
fi

# comment_for FILE: the identifier as a comment in FILE's language; fails
# for a file that is not a source file.
comment_for() {
  case $1 in
    *.cc | *.hh) echo "// $tag" ;;
    *.map) echo "/* $tag */" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.cmake.in | *.pc.in | \
      *.sh | *.awk | Makefile | */Makefile | .ci/run | *.lintian-overrides.in)
      echo "# $tag"
      ;;
    *) return 1 ;;
  esac
}

missing=()
while IFS= read -r -d '' file; do
  comment=$(comment_for "$file") || continue
  if head -n 2 "$file" | grep -qF "$tag"; then
    continue
  fi
  missing+=("$file")
  if ! $check; then
    if head -n 1 "$file" | grep -q '^#!'; then
      sed -i "1a $comment" "$file"
    else
      sed -i "1i $comment" "$file"
    fi
  fi
done < <(git ls-files -z)

if $check; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: these source files lack the line '$tag'" \
      "(bash scripts/spdx.sh adds it):" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
  fi
  echo "Every source file carries the license identifier."
else
  echo "Added the license identifier to ${#missing[@]} files."
fi
