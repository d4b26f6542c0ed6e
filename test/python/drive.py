# SPDX-License-Identifier: Apache-2.0
"""drive.py CASE WORLD_FILE [SCRIPT]: runs the Python example's scripts in
child interpreters and checks what they print and their exit status.

  registry                 registry_test.py: what the registry holds
  actions|reset|push_box   actions_test.py, reset_test.py, push_box_test.py:
                           commands, resets in place, the Gymnasium-style task
  example SCRIPT           the example's script: episodes, two environments
  during|between|after     interrupted.py, sent SIGINT once it waits
  exits                    left_running.py, 50 times, 4 at once: each exits 0

A child's transport stays on this machine, in a partition of its own. No
verdict waits for a time: each waits for a line or for the child's exit.
"""
import concurrent.futures
import os
import re
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def child_env(partition):
    # Profiler port 0: the kernel picks a free one, so that children run at
    # once do not race for the profiler's fixed port.
    env = dict(os.environ, IGN_IP="127.0.0.1", IGN_PARTITION=partition,
               RMT_PORT="0")
    os.makedirs(os.path.join(env["HOME"], ".ignition"), exist_ok=True)
    return env


def start(args, partition):
    return subprocess.Popen([sys.executable] + args, env=child_env(partition),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)


def expect(output, status, patterns):
    """Fail unless the child exited 0 and printed a line for each pattern."""
    print(output, end="")
    missing = [p for p in patterns
               if not re.search(p, output, re.MULTILINE)]
    if status != 0 or missing:
        sys.exit(f"FAIL: exit status {status}; lines missing: {missing}")


def example(world_file, script):
    del world_file  # the example's script finds its own
    child = start([script], "python-example")
    output, _ = child.communicate()
    episode = (r"^episode {}: z = [0-9. ]+ after 100-400 steps;"
               r" registered: yes, after close: no$")
    expect(output, child.returncode,
           [episode.format(n) for n in (1, 2, 3)] +
           [r"^two environments: registry holds \['left', 'right'\]",
            r"^both closed: registry holds \[\]$"])


def unit(case, world_file):
    """Run CASE_test.py, a unittest script, which must end with OK."""
    child = start([os.path.join(HERE, f"{case}_test.py"), world_file],
                  f"python-{case}")
    output, _ = child.communicate()
    expect(output, child.returncode, [r"^OK( \(skipped=\d+\))?$"])


def interrupt(world_file, mode):
    child = start([os.path.join(HERE, "interrupted.py"), world_file, mode],
                  f"python-{mode}")
    output = ""
    while not output.endswith(f"waiting for SIGINT {mode}\n"):
        line = child.stdout.readline()
        if not line:
            break
        output += line
    child.send_signal(signal.SIGINT)
    rest, _ = child.communicate()
    registered = "False" if mode == "after" else "True"
    expect(output + rest, child.returncode,
           [rf"^KeyboardInterrupt at step \d+; registered: {registered}$",
            r"^closed; registered: False$"])


def exits(world_file, runs=50, parallel=4):
    script = os.path.join(HERE, "left_running.py")

    def run(index):
        child = start([script, world_file], f"python-exits-{index}")
        output, _ = child.communicate()
        return child.returncode, output

    with concurrent.futures.ThreadPoolExecutor(parallel) as pool:
        results = list(pool.map(run, range(runs)))
    failed = [(status, output) for status, output in results
              if status != 0 or "left running" not in output]
    for status, output in failed:
        print(f"--- exit status {status}:\n{output}")
    print(f"{runs - len(failed)} of {runs} runs exited 0")
    if failed:
        sys.exit(1)


def main():
    case, world_file = sys.argv[1:3]
    if case in ("registry", "actions", "reset", "push_box"):
        unit(case, world_file)
    elif case == "example":
        example(world_file, sys.argv[3])
    elif case in ("during", "between", "after"):
        interrupt(world_file, case)
    elif case == "exits":
        exits(world_file)
    else:
        sys.exit(f"unknown case {case}")


if __name__ == "__main__":
    main()
