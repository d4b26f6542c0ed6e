# SPDX-License-Identifier: Apache-2.0
"""reset_test.py WORLD_FILE (the falling box; the other worlds lie beside
it): a reset in place puts the world back as a
fresh server has it, judged by simulated time since the reset, keeps the
world registered with one manager, and grows nothing."""
import os
import sys
import unittest

import ecm_observation as obs
from ecm_environment import Environment

# The example's worlds lie beside the falling box's, which the driver gives.
EXAMPLE_DIR = os.path.dirname(os.path.abspath(sys.argv.pop(1)))
BOX = os.path.join(EXAMPLE_DIR, "falling_box.sdf")
PENDULUM = os.path.join(EXAMPLE_DIR, "pendulum.sdf")


def trajectory(env, read, steps):
    """(simulated time, value) after each of a number of single steps."""
    points = []
    for _ in range(steps):
        env.step(1)
        points.append((round(env.sim_time, 9), read()))
    return points


def box_z(world):
    return lambda: obs.model_pose(world, "box")[2]


def hinge(world):
    return lambda: obs.joint_state(world, "pendulum", "hinge")[0]


def box_episode(world, env):
    """Push, move and throw the box, then let it land and roll."""
    obs.apply_link_wrench(world, "box", "link", (3.0, 0.0, 20.0), (0, 0, 1))
    env.step(100)
    obs.set_model_pose(world, "box", (1.0, 2.0, 2.0, 0.3, 0.0, 0.0))
    obs.set_model_velocity(world, "box", (0.5, 0.0, 1.0), (0.0, 0.0, 2.0))
    env.step(1500)


def pendulum_episode(world, env):
    """Swing the pendulum with a torque, then set it elsewhere."""
    obs.set_joint_force(world, "pendulum", "hinge", 3.0)
    env.step(200)
    obs.set_joint_velocity(world, "pendulum", "hinge", 2.0)
    env.step(50)
    obs.reset_joint(world, "pendulum", "hinge", -1.0, 0.5)
    env.step(100)


class ResetTest(unittest.TestCase):
    def assertPoseEqual(self, pose, expected, what):
        # The orientation goes through a quaternion: rounding only.
        for index, (a, b) in enumerate(zip(pose, expected)):
            self.assertAlmostEqual(a, b, delta=1e-12, msg=f"{what} [{index}]")

    def assertFollows(self, fresh, reset, delta, what):
        for (t_fresh, a), (t_reset, b) in zip(fresh, reset):
            self.assertEqual(t_fresh, t_reset, what)
            self.assertAlmostEqual(a, b, delta=delta,
                                   msg=f"{what} at t = {t_fresh} s")

    def test_box_follows_a_fresh_server_after_a_reset(self):
        with Environment(BOX, "fresh_box") as fresh, \
                Environment(BOX, "reset_box") as env:
            box_episode("reset_box", env)
            env.reset()
            self.assertEqual((env.iterations, env.sim_time), (0, 0.0))
            self.assertPoseEqual(obs.model_pose("reset_box", "box"),
                                 obs.model_pose("fresh_box", "box"), "reset")
            self.assertEqual(obs.model_velocity("reset_box", "box"),
                             ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)))
            # Free fall for 300 ms, then rest on the ground.
            self.assertFollows(trajectory(fresh, box_z("fresh_box"), 300),
                               trajectory(env, box_z("reset_box"), 300),
                               1e-6, "free fall")
            fresh.step(1700)
            env.step(1700)
            self.assertEqual(fresh.sim_time, env.sim_time)
            self.assertAlmostEqual(box_z("fresh_box")(), 0.5, delta=1e-2)
            self.assertAlmostEqual(box_z("reset_box")(),
                                   box_z("fresh_box")(), delta=1e-3)

    def test_pendulum_follows_a_fresh_server_after_a_reset_from_a_swing(self):
        with Environment(PENDULUM, "fresh_pendulum") as fresh, \
                Environment(PENDULUM, "reset_pendulum") as env:
            pendulum_episode("reset_pendulum", env)
            self.assertNotAlmostEqual(hinge("reset_pendulum")(), 0.0,
                                      delta=0.1)
            env.reset()
            self.assertEqual(obs.joint_state("reset_pendulum", "pendulum",
                                             "hinge"), (0.0, 0.0))
            self.assertFollows(
                trajectory(fresh, hinge("fresh_pendulum"), 300),
                trajectory(env, hinge("reset_pendulum"), 300),
                1e-6, "joint angle")

    def test_ten_resets_keep_one_registered_manager_and_grow_nothing(self):
        with Environment(BOX, "resets") as env:
            manager = obs.world_manager("resets")
            for reset in range(10):
                box_episode("resets", env)
                env.reset()
                self.assertEqual(obs.world_names(), ["resets"], reset)
                self.assertEqual(obs.world_manager("resets"), manager,
                                 f"reset {reset}: (address, entities)")
                self.assertPoseEqual(obs.model_pose("resets", "box"),
                                     (0.0, 0.0, 1.5, 0.0, 0.0, 0.0), reset)

    def test_a_command_set_before_a_reset_does_not_act_after_it(self):
        with Environment(BOX, "pending") as env:
            env.step(10)
            obs.set_model_pose("pending", "box", (5.0, 0.0, 9.0, 0, 0, 0))
            obs.apply_link_wrench("pending", "box", "link", (0, 0, 50.0))
            obs.set_model_velocity("pending", "box", (3.0, 0.0, 0.0))
            env.reset()
            env.step(100)
            x, _, z = obs.model_pose("pending", "box")[:3]
            self.assertEqual(x, 0.0)
            self.assertAlmostEqual(z, 1.5 - 4.9 * 0.1 ** 2, delta=1e-3)

    def test_reset_of_a_closed_environment_raises(self):
        env = Environment(BOX, "closed_reset")
        env.close()
        with self.assertRaises(RuntimeError):
            env.reset()


if __name__ == "__main__":
    unittest.main()
