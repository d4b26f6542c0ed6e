# SPDX-License-Identifier: Apache-2.0
"""interrupted.py WORLD_FILE during|between|after|created

Prints "waiting for SIGINT", then waits for it: during a run of 10^6 steps,
between runs (in signal.pause(), the server alive), after the last
server is destroyed (in signal.pause()), or between runs after rounds of
servers created and closed on four threads at once, each of which saves
and puts back the process's handlers. SIGINT must raise KeyboardInterrupt
there; what follows says whether the world was still registered then, and
once its server was destroyed.
"""
import signal
import sys
import threading

import ecm_environment
import ecm_observation

# An interpreter started with SIGINT ignored (a background job of a
# non-interactive shell) leaves it ignored: take Python's own handler.
signal.signal(signal.SIGINT, signal.default_int_handler)
world_file, mode = sys.argv[1:3]
env = ecm_environment.Environment(world_file, "interrupted")


def create_and_close(barrier, index):
    barrier.wait()
    ecm_environment.Environment(world_file, f"created_{index}").close()


if mode == "created":
    for _ in range(20):
        rendezvous = threading.Barrier(4)
        threads = [threading.Thread(target=create_and_close,
                                    args=(rendezvous, index))
                   for index in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
try:
    env.step(100)
    if mode == "after":
        env.close()
    print(f"waiting for SIGINT {mode}", flush=True)
    if mode == "during":
        env.step(1_000_000)
        sys.exit("the run of 10^6 steps ended: SIGINT did not end it")
    signal.pause()
    sys.exit("SIGINT did not reach Python")
except KeyboardInterrupt:
    print(f"KeyboardInterrupt at step {env.iterations};"
          f" registered: {ecm_observation.has_world('interrupted')}",
          flush=True)
env.close()
print(f"closed; registered: {ecm_observation.has_world('interrupted')}")
