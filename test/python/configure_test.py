# SPDX-License-Identifier: Apache-2.0
"""configure_test.py CMAKE SOURCE_DIR BUILD_DIR [-D...]: the Python example
configures with the README's plain command where a python3.6 that does
not run comes first on PATH (as a pyenv shim of a version not selected
does): the modules are built for an interpreter that runs, in Release
when no build type is given.

The -D arguments say where the registry and the simulator are, as the
README's CMAKE_PREFIX_PATH does.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

FAKE = """#!/bin/sh
echo "pyenv: python3.6: command not found" >&2
exit 127
"""


def main():
    cmake, source_dir, build_dir = sys.argv[1:4]
    definitions = sys.argv[4:]
    shutil.rmtree(build_dir, ignore_errors=True)
    with tempfile.TemporaryDirectory() as fake_dir:
        fake = os.path.join(fake_dir, "python3.6")
        with open(fake, "w", encoding="utf-8") as script:
            script.write(FAKE)
        os.chmod(fake, 0o755)
        env = dict(os.environ, PATH=fake_dir + os.pathsep + os.environ["PATH"])
        child = subprocess.run(
            [cmake, "-S", source_dir, "-B", build_dir] + definitions,
            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, check=False)
    print(child.stdout, end="")
    if child.returncode != 0:
        sys.exit(f"FAIL: the configure exited {child.returncode}")
    built_for = re.search(r"^-- The modules are built for (\S+) ",
                          child.stdout, re.MULTILINE)
    if not built_for or "python3.6" in built_for.group(1):
        sys.exit("FAIL: no interpreter that runs was named")
    with open(os.path.join(build_dir, "CMakeCache.txt"),
              encoding="utf-8") as cache:
        build_type = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", cache.read(),
                               re.MULTILINE)
    if not build_type or build_type.group(1) != "Release":
        sys.exit(f"FAIL: build type {build_type and build_type.group(1)!r},"
                 " not Release")
    print(f"configured for {built_for.group(1)}, Release")


if __name__ == "__main__":
    main()
