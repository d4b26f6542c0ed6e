# SPDX-License-Identifier: Apache-2.0
"""threads_test.py WORLD_FILE: environments created, stepped, stopped and
closed from several threads at once (first_steps.py has the first steps,
each in a process of its own). Each race runs for ROUNDS rounds in one
process: a close during a first step, creations and closes, one name taken
by two threads (both got it, in every round seen); and a world read,
stepped and closed during another thread's step. No verdict waits for a
time: threads meet at barriers, and a thread that waits for another's step
waits for its iteration count or for its end."""
import os
import pathlib
import signal
import sys
import tempfile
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


# A unit cube as a mesh, each face's normal given.
CUBE = "\n".join(
    [f"v {x} {y} {z}" for z in (-0.5, 0.5) for y, x in
     ((-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5))] +
    [f"vn {n}" for n in ("0 0 -1", "0 0 1", "0 -1 0", "1 0 0", "0 1 0",
                         "-1 0 0") for _ in range(2)] +
    [f"f {a}//{i + 1} {b}//{i + 1} {c}//{i + 1}" for i, (a, b, c) in
     enumerate([(1, 3, 2), (1, 4, 3), (5, 6, 7), (5, 7, 8), (1, 2, 6),
                (1, 6, 5), (2, 3, 7), (2, 7, 6), (3, 4, 8), (3, 8, 7),
                (4, 1, 5), (4, 5, 8)])]) + "\n"


def mesh_world(folder):
    """The world file with the box's collision a mesh; returns its path.
    The mesh is named by its absolute path: the server reads the world
    from a string, with no folder to resolve a relative one against."""
    mesh = os.path.join(folder, "cube.obj")
    pathlib.Path(mesh).write_text(CUBE)
    text = pathlib.Path(WORLD_FILE).read_text()
    box = "<box>\n              <size>1 1 1</size>\n            </box>"
    assert box in text
    path = os.path.join(folder, "mesh_box.sdf")
    pathlib.Path(path).write_text(
        text.replace(box, f"<mesh><uri>{mesh}</uri></mesh>"))
    return path


class ThreadsTest(unittest.TestCase):
    def assertNoErrors(self, results, round_):
        errors = [r for r in results if isinstance(r, Exception)]
        self.assertEqual(errors, [], f"round {round_}")

    def test_a_close_during_a_first_step(self):
        # A guard of the lock that covers destruction and first steps: not
        # seen to fail without it (240 rounds).
        env = Environment(WORLD_FILE, "first_0")
        env.step(1)
        for round_ in range(ROUNDS):
            fresh = Environment(WORLD_FILE, f"first_{round_ + 1}")
            self.assertNoErrors(at_once([env.close, lambda: fresh.step(1)]),
                                round_)
            fresh.step(99)
            self.assertAlmostEqual(box_z(fresh.world), 1.5 - 4.9 * 0.1 ** 2,
                                   delta=0.01)
            env = fresh
        env.close()

    def test_worlds_with_meshes_step_on_four_threads(self):
        # ODE's one mesh collision cache: without the lock, the four
        # worlds came to rest at different heights in 3 of 3 runs (and
        # with a mesh ground too, 5 of 5 runs crashed).
        with tempfile.TemporaryDirectory() as folder:
            world_file = mesh_world(folder)
            envs = [Environment(world_file, f"mesh_{i}")
                    for i in range(THREADS)]
            for env in envs:
                env.step(1)
            for round_ in range(3):
                self.assertNoErrors(
                    at_once([lambda e=e: e.step(1000) for e in envs]),
                    round_)
            heights = {round(box_z(e.world), 6) for e in envs}
            self.assertEqual(len(heights), 1, "the same world, alike")
            self.assertAlmostEqual(heights.pop(), 0.5, delta=0.01)
            for env in envs:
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

    def test_a_ctrl_c_during_a_workers_step_is_the_main_threads(self):
        # A SIGINT pending when a worker's chunk ended was taken by the
        # worker as it let the signals through again: the main thread,
        # waiting in join(), was never woken (the workers' Ctrl-C hung in
        # 6 of 100 runs on two loaded cores). The worker starts with the
        # signal unblocked; the main thread then blocks it, so that it
        # stays pending until the chunk ends, and sends it while it holds
        # the interpreter's lock, which the worker waits for between chunks.
        previous = signal.signal(signal.SIGINT, signal.default_int_handler)
        try:
            with Environment(WORLD_FILE, "worker") as env:
                env.step(1)
                worker = threading.Thread(target=env.step, args=(10 ** 7,))
                worker.start()
                while env.iterations < 200:
                    pass
                signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT})
                os.kill(os.getpid(), signal.SIGINT)
                self.assertTrue(env.stop())
                worker.join()
                self.assertIn(signal.SIGINT, signal.sigpending())
                with self.assertRaises(KeyboardInterrupt):
                    signal.pthread_sigmask(signal.SIG_UNBLOCK,
                                           {signal.SIGINT})
                    signal.pause()
        finally:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGINT})
            signal.signal(signal.SIGINT, previous)


if __name__ == "__main__":
    unittest.main()
