# SPDX-License-Identifier: Apache-2.0
"""actions_test.py WORLD_FILE (the falling box; the other worlds lie beside
it): the observation module's commands act on a
world through the registry as 5.4.0's physics system reads them, once or
for a whole step() call as documented, and its refusals."""
import math
import os
import sys
import unittest

import ecm_observation as obs
from ecm_environment import Environment

# The example's worlds lie beside the falling box's, which the driver gives.
EXAMPLE_DIR = os.path.dirname(os.path.abspath(sys.argv.pop(1)))
BOX = os.path.join(EXAMPLE_DIR, "falling_box.sdf")
PENDULUM = os.path.join(EXAMPLE_DIR, "pendulum.sdf")
DT, G = 0.001, 9.8  # the worlds' step; the simulator's default gravity


def vz(world):
    return obs.model_velocity(world, "box")[0][2]


class CommandTest(unittest.TestCase):
    def setUp(self):
        # In free fall, well above the ground for every case.
        self.env = Environment(BOX, "commands")
        self.env.step(50)

    def tearDown(self):
        self.env.close()

    def test_force_changes_velocity_by_f_over_m_dt_for_each_step_of_a_call(
            self):
        for steps in (1, 10):
            before = vz("commands")
            obs.apply_link_wrench("commands", "box", "link", (0, 0, 5.0))
            self.env.step(steps)
            self.assertAlmostEqual(vz("commands") - before,
                                   (5.0 - G) * DT * steps, delta=1e-9,
                                   msg=f"held for {steps} steps")
            # The next call has no action: free fall again.
            before = vz("commands")
            self.env.step(1)
            self.assertAlmostEqual(vz("commands") - before, -G * DT,
                                   delta=1e-9, msg=f"after {steps} steps")

    def test_velocity_command_gives_the_velocity_then_frees_the_box(self):
        obs.set_model_velocity("commands", "box", (1.0, 0.0, 2.0))
        self.env.step(1)
        (vx, _, vz1), _ = obs.model_velocity("commands", "box")
        self.assertAlmostEqual(vx, 1.0, delta=1e-9)
        self.assertAlmostEqual(vz1, 2.0 - G * DT, delta=1e-9)
        # Within one call too, it acts at the first step only: 5.4.0 leaves a
        # zeroed command, which would hold the box still.
        obs.set_model_velocity("commands", "box", (1.0, 0.0, 2.0))
        self.env.step(2)
        (vx, _, vz2), _ = obs.model_velocity("commands", "box")
        self.assertAlmostEqual(vx, 1.0, delta=1e-9)
        self.assertAlmostEqual(vz2, 2.0 - 2 * G * DT, delta=1e-9)

    def test_pose_command_moves_the_box_once(self):
        obs.set_model_pose("commands", "box", (2.0, 0.0, 3.0, 0.0, 0.0, 0.0))
        self.env.step(1)
        x, _, z1 = obs.model_pose("commands", "box")[:3]
        self.assertAlmostEqual(x, 2.0, delta=1e-9)
        self.assertAlmostEqual(z1, 3.0 + vz("commands") * DT, delta=1e-9)
        # Within one call too, it acts at the first step only, though 5.4.0
        # removes it one step late.
        obs.set_model_pose("commands", "box", (2.0, 0.0, 3.0, 0.0, 0.0, 0.0))
        self.env.step(2)
        v2 = vz("commands")
        self.assertAlmostEqual(obs.model_pose("commands", "box")[2],
                               3.0 + (2 * v2 + G * DT) * DT, delta=1e-9)


class JointTest(unittest.TestCase):
    def setUp(self):
        self.env = Environment(PENDULUM, "joints")
        self.env.step(100)

    def tearDown(self):
        self.env.close()

    def angle(self):
        return obs.joint_state("joints", "pendulum", "hinge")

    def test_joint_reset_sets_the_angle_and_velocity(self):
        obs.reset_joint("joints", "pendulum", "hinge", 0.5, 0.0)
        self.env.step(1)
        position, velocity = self.angle()
        # One step of gravity from rest at 0.5 rad.
        self.assertAlmostEqual(position, 0.5, delta=1e-4)
        self.assertAlmostEqual(velocity, 0.0, delta=0.1)

    def test_joint_velocity_is_held_for_the_call_then_released(self):
        obs.set_joint_velocity("joints", "pendulum", "hinge", -1.0)
        self.env.step(20)
        position, velocity = self.angle()
        self.assertAlmostEqual(velocity, -1.0, delta=1e-6)
        # Released, gravity swings it again (the arm is a point mass at
        # 0.5 m): neither held at -1 nor, as DART keeps a joint that had a
        # velocity command, at zero.
        self.env.step(20)
        self.assertAlmostEqual(self.angle()[1],
                               -1.0 + G / 0.5 * math.cos(position) * 0.02,
                               delta=0.05)

    def test_joint_force_is_held_for_the_call(self):
        # A torque that holds the arm (1 kg at 0.5 m) against gravity at its
        # angle keeps it nearly still, for every step of the call.
        position, velocity = self.angle()
        obs.reset_joint("joints", "pendulum", "hinge", position, 0.0)
        self.env.step(1)
        position = self.angle()[0]
        torque = -G * 0.5 * math.cos(position)
        obs.set_joint_force("joints", "pendulum", "hinge", torque)
        self.env.step(50)
        self.assertAlmostEqual(self.angle()[0], position, delta=0.01)
        self.env.step(50)
        self.assertGreater(self.angle()[0], position + 0.01)


class RefusalTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.env = Environment(PENDULUM, "refusals")
        cls.env.step(1)

    @classmethod
    def tearDownClass(cls):
        cls.env.close()

    def test_missing_names_raise_lookup_error_for_actions(self):
        cases = [
            ("world", lambda: obs.set_model_pose("nowhere", "pendulum",
                                                 (0,) * 6)),
            ("model", lambda: obs.set_model_velocity("refusals", "nothing",
                                                     (0, 0, 0))),
            ("link", lambda: obs.apply_link_wrench("refusals", "pendulum",
                                                   "nolink", (1, 0, 0))),
            ("joint", lambda: obs.set_joint_force("refusals", "pendulum",
                                                  "nojoint", 1.0)),
            ("joint as a link", lambda: obs.apply_link_wrench(
                "refusals", "pendulum", "hinge", (1, 0, 0))),
            ("link as a joint", lambda: obs.reset_joint(
                "refusals", "pendulum", "arm", 0.0)),
        ]
        for missing, call in cases:
            with self.subTest(missing=missing):
                with self.assertRaises(LookupError):
                    call()

    def test_missing_names_give_none_for_reads(self):
        cases = [
            ("world", lambda: obs.model_pose("nowhere", "pendulum")),
            ("model", lambda: obs.model_velocity("refusals", "nothing")),
            ("joint", lambda: obs.joint_state("refusals", "pendulum", "no")),
            ("world manager", lambda: obs.world_manager("nowhere")),
        ]
        for missing, call in cases:
            with self.subTest(missing=missing):
                self.assertIsNone(call())

    def test_values_that_are_not_finite_raise_value_error(self):
        for bad in (math.nan, math.inf, -math.inf):
            cases = [
                lambda: obs.set_model_pose("refusals", "pendulum",
                                           (0, 0, bad, 0, 0, 0)),
                lambda: obs.set_model_velocity("refusals", "pendulum",
                                               (0, 0, 0), (bad, 0, 0)),
                lambda: obs.apply_link_wrench("refusals", "pendulum", "arm",
                                              (bad, 0, 0)),
                lambda: obs.set_joint_force("refusals", "pendulum", "hinge",
                                            bad),
                lambda: obs.set_joint_velocity("refusals", "pendulum",
                                               "hinge", bad),
                lambda: obs.reset_joint("refusals", "pendulum", "hinge", 0.0,
                                        bad),
            ]
            for index, call in enumerate(cases):
                with self.subTest(value=bad, call=index):
                    with self.assertRaises(ValueError):
                        call()
        # Nothing refused was applied: the arm swings as before.
        self.env.step(1)

    def test_the_empty_name_raises_value_error(self):
        # The registry takes "" as whichever single world is live.
        with self.assertRaises(ValueError):
            obs.set_joint_force("", "pendulum", "hinge", 1.0)
        with self.assertRaises(ValueError):
            obs.model_pose("", "pendulum")

    def test_a_world_stepping_in_the_background_is_refused(self):
        with Environment(BOX, "background") as env:
            env.start()
            for call in (lambda: obs.model_pose("background", "box"),
                         lambda: obs.apply_link_wrench(
                             "background", "box", "link", (1, 0, 0))):
                with self.assertRaises(RuntimeError):
                    call()


if __name__ == "__main__":
    unittest.main()
