# SPDX-License-Identifier: Apache-2.0
"""Episodes of a falling box, each in a fresh server, then two environments
at once. ecm_environment runs the worlds; ecm_observation reads the box's
height through the registry, by the world's name.

    PYTHONPATH=<build folder> python3 falling_box.py [episodes]
"""
import pathlib
import sys

import ecm_environment
import ecm_observation

WORLD_FILE = str(pathlib.Path(__file__).with_name("falling_box.sdf"))


def box_z(world):
    """The box's height, looked up afresh: a later episode's world may
    have the address of an earlier one's."""
    return ecm_observation.model_pose(world, "box")[2]


def yes(held):
    return "yes" if held else "no"


def episode(number):
    # A fresh server each episode; its world may take the last one's name
    # once that one's server is gone.
    with ecm_environment.Environment(WORLD_FILE, "falling_box") as env:
        heights = []
        for _ in range(4):
            env.step(100)
            heights.append(f"{box_z(env.world):.3f}")
        held = ecm_observation.has_world(env.world)
    print(f"episode {number}: z = {' '.join(heights)} after 100-400 steps;"
          f" registered: {yes(held)},"
          f" after close: {yes(ecm_observation.has_world(env.world))}")


def two_environments():
    # Two live environments need two world names.
    with ecm_environment.Environment(WORLD_FILE, "left") as left, \
            ecm_environment.Environment(WORLD_FILE, "right") as right:
        left.step(100)
        right.step(300)
        print(f"two environments: registry holds"
              f" {sorted(ecm_observation.world_names())};"
              f" left z = {box_z('left'):.3f} after {left.iterations} steps,"
              f" right z = {box_z('right'):.3f} after {right.iterations}")
    print(f"both closed: registry holds {ecm_observation.world_names()}")


def main():
    episodes = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    for number in range(1, episodes + 1):
        episode(number)
    two_environments()


if __name__ == "__main__":
    main()
