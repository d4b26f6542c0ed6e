# SPDX-License-Identifier: Apache-2.0
"""interrupted.py WORLD_FILE during|between|after

Prints "waiting for SIGINT", then waits for it: during a run of 10^6 steps,
between runs (in signal.pause(), the server alive), or after the last
server is destroyed (in signal.pause()). SIGINT must raise
KeyboardInterrupt there; what follows says whether the world was still
registered then, and once its server was destroyed.
"""
import signal
import sys

import ecm_environment
import ecm_observation

# An interpreter started with SIGINT ignored (a background job of a
# non-interactive shell) leaves it ignored: take Python's own handler.
signal.signal(signal.SIGINT, signal.default_int_handler)
world_file, mode = sys.argv[1:3]
env = ecm_environment.Environment(world_file, "interrupted")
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
