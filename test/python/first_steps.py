# SPDX-License-Identifier: Apache-2.0
"""first_steps.py WORLD_FILE: the first steps of four environments on four
threads at once, meeting at a barrier, in a fresh process: the collision
library initialises itself in the first step of the process's first
worlds, and without the environment module's lock and reference four such
steps abort about one process in two. Prints "round done" once every
world stepped and its box fell.
"""
import sys
import threading

from ecm_environment import Environment
from ecm_observation import model_pose


def at_once(calls):
    """Run each call on a thread of its own, started together."""
    barrier = threading.Barrier(len(calls))

    def run(call):
        barrier.wait()
        call()

    threads = [threading.Thread(target=run, args=(call,)) for call in calls]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def main():
    envs = [Environment(sys.argv[1], f"first_{index}") for index in range(4)]
    at_once([lambda env=env: env.step(1) for env in envs])
    for env in envs:
        env.step(99)
        z = model_pose(env.world, "box")[2]
        assert abs(z - 1.451) < 0.01, f"{env.world}: z = {z}"
        env.close()
    print("round done", flush=True)


if __name__ == "__main__":
    main()
