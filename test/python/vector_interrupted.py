# SPDX-License-Identifier: Apache-2.0
"""vector_interrupted.py WORLD_FILE

Four environments stepped at once through the vector helper, on its
non-daemon worker threads, 10^7 steps each; once all four have begun,
prints "waiting for SIGINT during". SIGINT must raise KeyboardInterrupt
once every worker has stopped at its chunk. The pool then steps again, and is left open:
the interpreter must still exit, with status 0.
"""
import signal
import sys
import threading

import ecm_environment
from ecm_vector import StepPool

# An interpreter started with SIGINT ignored (a background job of a
# non-interactive shell) leaves it ignored: take Python's own handler.
signal.signal(signal.SIGINT, signal.default_int_handler)


class Announced:
    """An environment whose step, once all four have begun theirs, says
    that the script waits for SIGINT: the signal then comes during the
    steps, not before."""

    def __init__(self, env, begun):
        self.env = env
        self.begun = begun
        self.stop = env.stop
        self.close = env.close

    def step(self, steps):
        if steps == 10 ** 7:
            self.begun.wait()
        return self.env.step(steps)


world_file = sys.argv[1]
envs = [ecm_environment.Environment(world_file, f"vector_{i}")
        for i in range(4)]
begun = threading.Barrier(4, action=lambda: print(
    "waiting for SIGINT during", flush=True))
pool = StepPool([Announced(env, begun) for env in envs])
pool.step(101)
workers = [t for t in threading.enumerate() if t.name.startswith("ecm_vector")]
print(f"workers: {len(workers)}, daemon: {any(t.daemon for t in workers)}")
try:
    pool.step(10 ** 7)
    sys.exit("the run of 10^7 steps ended: SIGINT did not end it")
except KeyboardInterrupt:
    stopped = [env.iterations for env in envs]
    print("KeyboardInterrupt; all stopped short:"
          f" {all(101 <= n < 10 ** 7 for n in stopped)}", flush=True)
after = pool.step(100)
print(f"stepped again: {[n - s for n, s in zip(after, stopped)]}")
print("left open", flush=True)
