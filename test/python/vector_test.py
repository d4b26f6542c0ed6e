# SPDX-License-Identifier: Apache-2.0
"""vector_test.py WORLD_FILE: the vector helper (ecm_vector) steps each
environment by its own count at once, with no cross-talk between worlds;
when one environment raises, the others stop at their chunk and the call
raises that exception; a Gymnasium-style environment is reset by the
documented autoreset rule.

Small stand-ins show the pool's own rules where a world adds nothing:
an environment whose step blocks until stop() releases it shows that a
failure stops the others however late they start.
"""
import sys
import threading
import unittest

from ecm_environment import Environment
from ecm_observation import model_pose
from ecm_vector import StepPool, VectorEnv

WORLD_FILE = sys.argv.pop(1)


def free_fall(steps):
    """The box's height after a number of 1 ms steps, falling from 1.5 m."""
    t = steps * 0.001
    return 1.5 - 4.9 * t * t


class Blocking:
    """step() blocks until stop(), which returns whether a step was under
    way, as Environment.stop() does."""

    def __init__(self):
        self.stepping = threading.Event()
        self.release = threading.Event()
        self.closed = False

    def step(self, steps):
        self.stepping.set()
        self.release.wait()
        return steps

    def stop(self):
        if not self.stepping.is_set():
            return False
        self.release.set()
        return True

    def close(self):
        self.closed = True


class Begins:
    """An environment that sets an event as its step begins."""

    def __init__(self, env, begun):
        self.env = env
        self.begun = begun
        self.stop = env.stop if hasattr(env, "stop") else None
        self.close = env.close

    def step(self, steps):
        self.begun.set()
        return self.env.step(steps)


class FailsAfter(Begins):
    """An environment whose step waits for the others' to begin first."""

    def __init__(self, env, others):
        super().__init__(env, threading.Event())
        self.others = others

    def step(self, steps):
        for begun in self.others:
            begun.wait()
        return self.env.step(steps)


class Failing:
    """step() raises at once."""

    def __init__(self):
        self.closed = False

    def step(self, steps):
        raise ValueError(f"step({steps}) refused")

    def close(self):
        self.closed = True


class Episodes:
    """A Gymnasium-style environment whose episodes end after two steps:
    the observation is (episode, step), the reward the action."""

    def __init__(self):
        self.episode = 0
        self.steps = 0
        self.seeds = []
        self.closed = False

    def reset(self, seed=None, options=None):
        self.seeds.append(seed)
        self.episode += 1
        self.steps = 0
        return (self.episode, 0), {"options": options}

    def step(self, action):
        self.steps += 1
        return ((self.episode, self.steps), float(action), self.steps == 2,
                False, {})

    def close(self):
        self.closed = True


class StepPoolTest(unittest.TestCase):
    def test_each_world_steps_its_own_count_at_once(self):
        # [snippet pool]
        envs = [Environment(WORLD_FILE, f"box_{i}") for i in range(4)]
        with StepPool(envs) as pool:
            iterations = pool.step([100, 200, 300, 400])
            # [snippet end]
            self.assertEqual(iterations, [100, 200, 300, 400])
            for index, count in enumerate(iterations):
                self.assertAlmostEqual(model_pose(f"box_{index}", "box")[2],
                                       free_fall(count), delta=0.01,
                                       msg=f"box_{index}")
            self.assertEqual(pool.step(10), [110, 210, 310, 410])
        self.assertTrue(all(env.closed for env in envs))

    def test_a_failure_stops_the_others_at_their_chunk(self):
        # The closed environment raises once the others have begun their
        # 10^6 steps; they stop at the end of their chunk, far short.
        envs = [Environment(WORLD_FILE, f"stopped_{i}") for i in range(3)]
        for env in envs:
            env.step(1)
        envs[1].close()
        begun = [threading.Event(), threading.Event()]
        wrapped = [Begins(envs[0], begun[0]), FailsAfter(envs[1], begun),
                   Begins(envs[2], begun[1])]
        with StepPool(wrapped) as pool:
            with self.assertRaisesRegex(RuntimeError, "closed"):
                pool.step(10 ** 6)
            for env in (envs[0], envs[2]):
                self.assertLess(env.iterations, 10 ** 5)
            envs[0].step(1)

    def test_the_first_failure_is_raised_once_all_have_stopped(self):
        blocking = [Blocking(), Blocking()]
        failing = Failing()
        with StepPool([blocking[0], failing, blocking[1]]) as pool:
            with self.assertRaisesRegex(ValueError, r"step\(5\) refused"):
                pool.step(5)
            # Each was stopped, or never started: none still runs.
            for env in blocking:
                self.assertEqual(env.stepping.is_set(), env.release.is_set())
            self.assertEqual(len(pool), 3)

    def test_counts_must_match_the_environments(self):
        with StepPool([Blocking(), Blocking()]) as pool:
            with self.assertRaises(ValueError):
                pool.step([1, 2, 3])
        with self.assertRaises(RuntimeError):
            pool.step(1)


class VectorEnvTest(unittest.TestCase):
    def test_autoreset_in_the_step_after_the_end(self):
        envs = [Episodes(), Episodes()]
        with VectorEnv(envs) as vector:
            with self.assertRaises(RuntimeError):
                vector.step([1, 1])
            observations, infos = vector.reset(seed=7, options={"o": 1})
            self.assertEqual(observations, [(1, 0), (1, 0)])
            self.assertEqual(infos, [{"options": {"o": 1}}] * 2)
            self.assertEqual([env.seeds for env in envs], [[7], [8]])
            # step, then the end of the episode, then the reset in its
            # place, with the action ignored.
            table = [
                ([1, 2], [(1, 1), (1, 1)], [1.0, 2.0], [False, False]),
                ([3, 4], [(1, 2), (1, 2)], [3.0, 4.0], [True, True]),
                ([5, 6], [(2, 0), (2, 0)], [0.0, 0.0], [False, False]),
                ([7, 8], [(2, 1), (2, 1)], [7.0, 8.0], [False, False]),
            ]
            for actions, observed, rewards, terminated in table:
                result = vector.step(actions)
                self.assertEqual(result[:4], (observed, rewards, terminated,
                                              [False, False]),
                                 f"actions {actions}")
            self.assertEqual([env.seeds for env in envs],
                             [[7, None], [8, None]])
        self.assertTrue(all(env.closed for env in envs))


if __name__ == "__main__":
    unittest.main()
