# SPDX-License-Identifier: Apache-2.0
"""left_running.py WORLD_FILE

Ends with an environment at module level whose server steps on its own
thread: the environment module closes it at exit, and the interpreter must
exit with status 0.
"""
import sys

import ecm_environment
import ecm_observation

env = ecm_environment.Environment(sys.argv[1], "left_running")
env.step(10)
assert ecm_observation.has_world("left_running")
env.start()
print("left running", flush=True)
