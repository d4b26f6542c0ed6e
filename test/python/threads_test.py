# SPDX-License-Identifier: Apache-2.0
"""threads_test.py WORLD_FILE: environments created, stepped, stopped and
closed from several threads at once. Each race is run for ROUNDS rounds in
one process, as often as a run on 2 cores needs to show it: ODE's
initialisation and tear-down (every round's servers are new), a name taken
by two threads, a world read during another thread's step. No verdict
waits for a time: threads meet at barriers, and a thread that waits for
another's step waits for its iteration count or for its end."""
import sys
import threading
import unittest

from ecm_environment import Environment
from ecm_observation import has_world, model_pose

WORLD_FILE = sys.argv.pop(1)
ROUNDS = 20
THREADS = 4


def at_once(calls):
    """Run each call on a thread of its own, started together at a barrier;
    return what each returned or raised, in order."""
    barrier = threading.Barrier(len(calls))
    results = [None] * len(calls)

    def run(index, call):
        barrier.wait()
        try:
            results[index] = call()
        except Exception as error:  # pylint: disable=broad-except
            results[index] = error

    threads = [threading.Thread(target=run, args=item)
               for item in enumerate(calls)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def box_z(world):
    return model_pose(world, "box")[2]


class ThreadsTest(unittest.TestCase):
    def assertNoErrors(self, results, round_):
        errors = [r for r in results if isinstance(r, Exception)]
        self.assertEqual(errors, [], f"round {round_}")

    def test_first_steps_and_closes_race_nothing(self):
        # Each case: the calls made at once in one round, given the
        # round's environments, and what must hold after.
        def first_steps(envs):
            return [lambda e=e: e.step(1) for e in envs]

        def close_while_first_step(envs):
            envs[0].step(1)
            return [envs[0].close, lambda: envs[1].step(1)]

        cases = [("four first steps", THREADS, first_steps),
                 ("a close during a first step", 2, close_while_first_step)]
        for name, count, calls in cases:
            with self.subTest(name):
                for round_ in range(ROUNDS):
                    envs = [Environment(WORLD_FILE, f"first_{i}")
                            for i in range(count)]
                    self.assertNoErrors(at_once(calls(envs)), round_)
                    for env in envs:
                        if not env.closed:
                            env.step(99)
                            self.assertAlmostEqual(box_z(env.world),
                                                   1.5 - 4.9 * 0.1 ** 2,
                                                   delta=0.01)
                        env.close()

    def test_creations_and_closes_from_threads(self):
        for round_ in range(ROUNDS):
            envs = at_once([lambda i=i: Environment(WORLD_FILE, f"made_{i}")
                            for i in range(THREADS)])
            self.assertNoErrors(envs, round_)
            self.assertNoErrors(at_once([env.close for env in envs]), round_)

    def test_one_name_from_two_threads(self):
        for round_ in range(ROUNDS):
            results = at_once([lambda: Environment(WORLD_FILE, "same")] * 2)
            made = [r for r in results if isinstance(r, Environment)]
            refused = [r for r in results if isinstance(r, ValueError)]
            self.assertEqual((len(made), len(refused)), (1, 1),
                             f"round {round_}: {results}")
            made[0].step(100)
            self.assertAlmostEqual(box_z("same"), 1.5 - 4.9 * 0.1 ** 2,
                                   delta=0.01)
            made[0].close()

    def test_a_step_under_way_refuses_others_and_stops(self):
        with Environment(WORLD_FILE, "busy") as env:
            env.step(10)
            done = threading.Event()
            returned = []

            def long_step():
                returned.append(env.step(10 ** 7))
                done.set()

            worker = threading.Thread(target=long_step, daemon=True)
            worker.start()
            while env.iterations < 200 and not done.is_set():
                pass
            calls = {"a read": lambda: model_pose("busy", "box"),
                     "a second step": lambda: env.step(1),
                     "a close": env.close}
            for name, call in calls.items():
                with self.subTest(name):
                    self.assertRaises(RuntimeError, call)
            self.assertTrue(has_world("busy"))
            self.assertTrue(env.stop())
            worker.join()
            self.assertLess(returned[0], 10 ** 6)
            self.assertEqual(returned[0], env.iterations)
            # A stop while nothing steps changes no later step.
            self.assertFalse(env.stop())
            self.assertEqual(env.step(100), returned[0] + 100)
            self.assertIsNotNone(model_pose("busy", "box"))


if __name__ == "__main__":
    unittest.main()
