# SPDX-License-Identifier: Apache-2.0
"""push_box_test.py WORLD_FILE: the example's Gymnasium-style task keeps
Gymnasium's contract, without Gymnasium: the five-tuple's types, the same
observations for the same seed and actions, close() twice, one world per
instance; Gymnasium's own checker where it is installed; and four of them
under the vector helper, with an autoreset."""
import os
import sys
import unittest

import ecm_observation

# The task's module lies beside the falling box's world.
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv.pop(1))))
import push_box  # noqa: E402

try:
    import ecm_vector
except ImportError:
    ecm_vector = None


def rollout(env, seed, actions):
    observation, _ = env.reset(seed=seed)
    observations = [observation]
    for action in actions:
        observations.append(env.step(action)[0])
    return [[float(v) for v in observation] for observation in observations]


def push(force):
    """An action of the task's own type."""
    return push_box._array([force])


ACTIONS = [push(force) for force in (20.0, -5.0, 0.0, 7.5, -20.0) * 4]
ARRAY = type(push(0.0))  # a NumPy array, or a tuple without NumPy


class PushBoxTest(unittest.TestCase):
    def setUp(self):
        self.env = push_box.PushBox(max_episode_steps=5)

    def tearDown(self):
        self.env.close()

    def test_step_returns_gymnasiums_five_tuple(self):
        observation, info = self.env.reset(seed=1)
        self.assertIsInstance(info, dict)
        self.assertTrue(self.env.observation_space.contains(observation))
        result = self.env.step(self.env.action_space.sample())
        self.assertEqual(len(result), 5)
        observation, reward, terminated, truncated, info = result
        self.assertIsInstance(observation, ARRAY)
        self.assertEqual(len(observation), 2)
        self.assertEqual(self.env.observation_space.shape, (2,))
        if push_box.np is not None:
            self.assertEqual(observation.dtype, push_box.np.float32)
        self.assertIsInstance(reward, float)
        self.assertIsInstance(terminated, bool)
        self.assertIsInstance(truncated, bool)
        self.assertIsInstance(info, dict)
        self.assertEqual(self.env.action_space.shape, (1,))

    def test_the_action_moves_the_box(self):
        self.env.reset(seed=2, options={"target": 0.0})
        observation = self.env.step(push(20.0))[0]
        # 20 N on 1 kg without friction for 10 ms.
        self.assertAlmostEqual(float(observation[1]), 0.2, delta=1e-4)

    def test_episode_truncates_after_its_steps(self):
        self.env.reset(seed=3, options={"target": 1.9})
        truncated = [self.env.step(push(0.0))[3]
                     for _ in range(5)]
        self.assertEqual(truncated, [False] * 4 + [True])

    def test_same_seed_and_actions_give_the_same_observations(self):
        first = rollout(self.env, 7, ACTIONS)
        again = rollout(self.env, 7, ACTIONS)
        other = push_box.PushBox()
        try:
            fresh = rollout(other, 7, ACTIONS)
        finally:
            other.close()
        self.assertEqual(first, again)
        for step, (a, b) in enumerate(zip(first, fresh)):
            for value_a, value_b in zip(a, b):
                self.assertAlmostEqual(value_a, value_b, delta=1e-6,
                                       msg=f"step {step}")
        self.assertNotEqual(rollout(self.env, 8, ACTIONS)[0][0], first[0][0])

    def test_instances_have_worlds_of_their_own(self):
        other = push_box.PushBox()
        try:
            self.assertNotEqual(other.world, self.env.world)
            self.assertTrue(ecm_observation.has_world(other.world))
        finally:
            other.close()
        self.assertFalse(ecm_observation.has_world(other.world))

    def test_close_twice(self):
        self.env.close()
        self.env.close()
        self.assertFalse(ecm_observation.has_world(self.env.world))

    @unittest.skipIf(push_box.gymnasium is None, "Gymnasium not installed")
    def test_gymnasiums_checker(self):
        from gymnasium.utils.env_checker import check_env
        check_env(self.env, skip_render_check=True)


@unittest.skipIf(ecm_vector is None, "needs the vector helper")
class VectorTest(unittest.TestCase):
    def test_four_environments_step_and_autoreset(self):
        envs = [push_box.PushBox(max_episode_steps=3) for _ in range(4)]
        with ecm_vector.VectorEnv(envs) as vector:
            observations, _ = vector.reset(seed=11)
            self.assertEqual(len(observations), 4)
            for _ in range(3):
                result = vector.step([push(1.0)] * 4)
            truncated = result[3]
            self.assertEqual(list(truncated), [True] * 4)
            # Each ended episode starts again from the world as created.
            for env in envs:
                self.assertLess(env._env.sim_time, 0.035)


if __name__ == "__main__":
    unittest.main()
