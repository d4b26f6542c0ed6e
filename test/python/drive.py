# SPDX-License-Identifier: Apache-2.0
"""drive.py CASE WORLD_FILE [ARGUMENT]: runs the Python example's scripts in
child interpreters and checks what they print and their exit status.

  registry                 registry_test.py: what the registry holds
  threads                  threads_test.py: environments on several threads
  first-steps              first_steps.py, 10 times, 2 at once: each prints
                           "round done" and exits 0
  names MARKER             names_test.py: names, world files, the provider
  actions|reset|push_box   actions_test.py, reset_test.py, push_box_test.py:
                           commands, resets in place, the Gymnasium-style task
  example SCRIPT           the example's script: episodes, two environments
  during|between|after|created
                           interrupted.py, sent SIGINT once it waits
  exits                    left_running.py, 50 times, 4 at once: each exits 0
  daemon                   exiting.py daemon, 20 times, 4 at once: each
                           exits 0 while a daemon thread steps
  workers                  exiting.py workers: SIGINT in join(), then in the
                           interpreter's wait for the workers; exits 0
  forked                   forked.py: multiprocessing children after a server
  vector                   vector_test.py: the vector helper's rules
  vector-interrupted       vector_interrupted.py, sent SIGINT once its four
                           steps have begun; exits 0 with its pool left open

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


def unittest_script(script, args, partition):
    """Run a unittest script; fail unless it ends with OK."""
    child = start([os.path.join(HERE, script)] + args, partition)
    output, _ = child.communicate()
    # A test that needs what this machine lacks (Gymnasium) is skipped.
    expect(output, child.returncode, [r"^OK( \(skipped=\d+\))?$"])


def read_until(child, prefix):
    """Read the child's lines until one starts with prefix, or its end."""
    output = ""
    while True:
        line = child.stdout.readline()
        output += line
        if not line or line.startswith(prefix):
            return output


def interrupt(world_file, mode):
    child = start([os.path.join(HERE, "interrupted.py"), world_file, mode],
                  f"python-{mode}")
    output = read_until(child, f"waiting for SIGINT {mode}")
    child.send_signal(signal.SIGINT)
    rest, _ = child.communicate()
    registered = "False" if mode == "after" else "True"
    expect(output + rest, child.returncode,
           [rf"^KeyboardInterrupt at step \d+; registered: {registered}$",
            r"^closed; registered: False$"])


def workers(world_file):
    child = start([os.path.join(HERE, "exiting.py"), world_file, "workers"],
                  "python-workers")
    output = ""
    for line in ("waiting for SIGINT", "waiting for the workers"):
        output += read_until(child, line)
        child.send_signal(signal.SIGINT)
    rest, _ = child.communicate()
    expect(output + rest, child.returncode,
           [r"^KeyboardInterrupt in join\(\)$", r"^waiting for the workers$"])


def vector_interrupted(world_file):
    child = start([os.path.join(HERE, "vector_interrupted.py"), world_file],
                  "python-vector-interrupted")
    output = read_until(child, "waiting for SIGINT during")
    child.send_signal(signal.SIGINT)
    rest, _ = child.communicate()
    expect(output + rest, child.returncode,
           [r"^workers: 4, daemon: False$",
            r"^KeyboardInterrupt; all stopped short: True$",
            r"^stepped again: \[100, 100, 100, 100\]$",
            r"^left open$"])


def forked(world_file):
    child = start([os.path.join(HERE, "forked.py"), world_file],
                  "python-forked")
    output, _ = child.communicate()
    calls = ["step", "close", "start"]
    expect(output, child.returncode,
           [rf"^fork child, open in the parent, {call} of the inherited"
            r" environment: RuntimeError naming spawn$" for call in calls] +
           [rf"^fork child, {state} in the parent, {what}:"
            r" RuntimeError naming spawn$"
            for state in ("open", "closed")
            for what in ("read of the inherited world", "new environment")] +
           [r"^fork child, open in the parent, exit status 0$",
            r"^fork child, closed in the parent, exit status 0$",
            r"^os.fork child exit status 0$",
            r"^spawn child: z = 1\.45\d, exit status 0$",
            r"^parent done$"])


def exits(world_file, script="left_running.py", args=(), line="left running",
          runs=50, parallel=4):
    script = os.path.join(HERE, script)

    def run(index):
        child = start([script, world_file] + list(args),
                      f"python-exits-{index}")
        output, _ = child.communicate()
        return child.returncode, output

    with concurrent.futures.ThreadPoolExecutor(parallel) as pool:
        results = list(pool.map(run, range(runs)))
    failed = [(status, output) for status, output in results
              if status != 0 or line not in output]
    for status, output in failed:
        print(f"--- exit status {status}:\n{output}")
    print(f"{runs - len(failed)} of {runs} runs exited 0")
    if failed:
        sys.exit(1)


def main():
    case, world_file = sys.argv[1:3]
    if case == "registry":
        unittest_script("registry_test.py", [world_file], "python-registry")
    elif case == "threads":
        unittest_script("threads_test.py", [world_file], "python-threads")
    elif case == "names":
        unittest_script("names_test.py", [world_file, sys.argv[3]],
                        "python-names")
    elif case in ("actions", "reset", "push_box"):
        unittest_script(f"{case}_test.py", [world_file], f"python-{case}")
    elif case == "example":
        example(world_file, sys.argv[3])
    elif case in ("during", "between", "after", "created"):
        interrupt(world_file, case)
    elif case == "exits":
        exits(world_file)
    elif case == "first-steps":
        exits(world_file, "first_steps.py", [], "round done", runs=10,
              parallel=2)
    elif case == "daemon":
        exits(world_file, "exiting.py", ["daemon"],
              "exiting while a daemon thread steps", runs=20)
    elif case == "workers":
        workers(world_file)
    elif case == "forked":
        forked(world_file)
    elif case == "vector":
        unittest_script("vector_test.py", [world_file], "python-vector")
    elif case == "vector-interrupted":
        vector_interrupted(world_file)
    else:
        sys.exit(f"unknown case {case}")


if __name__ == "__main__":
    main()
