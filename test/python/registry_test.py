# SPDX-License-Identifier: Apache-2.0
"""registry_test.py WORLD_FILE: the two modules of the Python example share
the registry: the world the environment module's server runs is read by
the observation module, by name, while its server lives and not after."""
import pathlib
import sys
import unittest

from ecm_environment import Environment
from ecm_observation import model_pose, world_names

WORLD_FILE = sys.argv.pop(1)


def box_z(world):
    return model_pose(world, "box")[2]


def free_fall(steps):
    """The box's height after a number of 1 ms steps, falling from 1.5 m."""
    t = steps * 0.001
    return 1.5 - 4.9 * t * t


class RegistryTest(unittest.TestCase):
    def test_box_falls_freely_for_300_ms(self):
        with Environment(WORLD_FILE, "free_fall") as env:
            for step in range(1, 301):
                env.step(1)
                self.assertAlmostEqual(box_z("free_fall"), free_fall(step),
                                       delta=0.01, msg=f"at step {step}")

    def test_registry_holds_each_episode_while_its_server_lives(self):
        # The same name each episode, a fresh server and world: each is
        # looked up afresh and starts from the top.
        for episode in range(3):
            with Environment(WORLD_FILE, "episode") as env:
                self.assertEqual(world_names(), ["episode"])
                env.step(100)
                self.assertAlmostEqual(box_z("episode"), free_fall(100),
                                       delta=0.01, msg=f"episode {episode}")
            self.assertEqual(world_names(), [], f"episode {episode}")
            self.assertIsNone(model_pose("episode", "box"))

    def test_two_environments_are_reachable_at_once(self):
        with Environment(WORLD_FILE, "first") as first, \
                Environment(WORLD_FILE, "second") as second:
            first.step(100)
            second.step(300)
            self.assertEqual(sorted(world_names()), ["first", "second"])
            self.assertAlmostEqual(box_z("first"), free_fall(100), delta=0.01)
            self.assertAlmostEqual(box_z("second"), free_fall(300), delta=0.01)
            first.close()
            self.assertEqual(world_names(), ["second"])
            second.step(100)
            self.assertAlmostEqual(box_z("second"), free_fall(400),
                                   delta=0.01)
        self.assertEqual(world_names(), [])

    def test_a_path_world_file_and_a_tuple_pose(self):
        # A pathlib.Path opens as its str does; a pose is the documented
        # (x, y, z, roll, pitch, yaw) tuple.
        with Environment(pathlib.Path(WORLD_FILE), "path") as env:
            env.step(100)
            pose = model_pose("path", "box")
            self.assertIsInstance(pose, tuple)
            self.assertEqual(len(pose), 6)
            self.assertAlmostEqual(pose[2], free_fall(100), delta=0.01)

    def test_a_live_world_name_is_refused(self):
        with Environment(WORLD_FILE, "taken"):
            with self.assertRaises(ValueError):
                Environment(WORLD_FILE, "taken")
            self.assertEqual(world_names(), ["taken"])
        Environment(WORLD_FILE, "taken").close()

    def test_a_closed_environment_does_not_run(self):
        env = Environment(WORLD_FILE, "closed")
        env.close()
        env.close()
        self.assertTrue(env.closed)
        for call in (lambda: env.step(1), env.start):
            with self.assertRaises(RuntimeError):
                call()


if __name__ == "__main__":
    unittest.main()
