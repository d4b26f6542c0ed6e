# SPDX-License-Identifier: Apache-2.0
"""reset_benchmark: what acting on a world and resetting it in place cost,
against what they replace, in one run; docs/benchmark.md gives the table.

    PYTHONPATH=<build folder> python3 reset_benchmark.py [repeats]

- a reset in place against closing the server and creating a fresh one
  (goal: at least 20 times faster);
- a Gymnasium-style step (action, 10 simulator steps, observation) against
  step(10) alone (goal: at most 1.1 times);
- each action and read call as a fraction of one simulator step of the
  falling box's world (goal: under 5%).
"""
import os
import pathlib
import statistics
import sys
import time

import ecm_environment
import ecm_observation as obs

import push_box

HERE = pathlib.Path(__file__).parent

BOX = str(HERE / "falling_box.sdf")
PENDULUM = str(HERE / "pendulum.sdf")


def median_seconds(call, repeats, setup=None):
    """The median wall time of one call, each after an untimed setup."""
    times = []
    for _ in range(repeats):
        if setup is not None:
            setup()
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def reset_against_new_server(repeats):
    env = ecm_environment.Environment(BOX, "bench_reset")

    def new_server():
        nonlocal env
        env.close()
        env = ecm_environment.Environment(BOX, "bench_reset")

    # Each after an episode's worth of steps, untimed.
    reset = median_seconds(env.reset, repeats, lambda: env.step(100))
    fresh = median_seconds(new_server, repeats, lambda: env.step(100))
    env.close()
    print(f"reset in place {reset * 1e3:.3f} ms, close + create"
          f" {fresh * 1e3:.1f} ms: {fresh / reset:.0f} times faster"
          f" (goal: at least 20)")


def gym_step_against_steps(repeats):
    env = push_box.PushBox(max_episode_steps=10 ** 9)
    env.reset(seed=0)
    action = push_box._array([1.0])
    gym = median_seconds(lambda: env.step(action), repeats)
    bare = median_seconds(lambda: env._env.step(10), repeats)
    env.close()
    print(f"Gymnasium step {gym * 1e6:.0f} us, step(10) {bare * 1e6:.0f} us:"
          f" {gym / bare:.3f} times (goal: at most 1.1)")


def calls_against_one_step(repeats):
    calls = {
        "model_pose": lambda: obs.model_pose("bench_box", "box"),
        "model_velocity": lambda: obs.model_velocity("bench_box", "box"),
        "joint_state": lambda: obs.joint_state("bench_pendulum", "pendulum",
                                               "hinge"),
        "set_model_pose": lambda: obs.set_model_pose(
            "bench_box", "box", (0, 0, 1.5, 0, 0, 0)),
        "set_model_velocity": lambda: obs.set_model_velocity(
            "bench_box", "box", (0, 0, 0)),
        "apply_link_wrench": lambda: obs.apply_link_wrench(
            "bench_box", "box", "link", (1, 0, 0)),
        "set_joint_force": lambda: obs.set_joint_force(
            "bench_pendulum", "pendulum", "hinge", 1.0),
        "set_joint_velocity": lambda: obs.set_joint_velocity(
            "bench_pendulum", "pendulum", "hinge", 1.0),
        "reset_joint": lambda: obs.reset_joint(
            "bench_pendulum", "pendulum", "hinge", 0.0),
    }
    with ecm_environment.Environment(BOX, "bench_box") as box, \
            ecm_environment.Environment(PENDULUM, "bench_pendulum") as pend:
        box.step(10)
        pend.step(10)
        # One free-fall step of the box's world, without actions.
        step = median_seconds(lambda: box.step(1), repeats)
        for name, call in calls.items():
            # Many calls per sample: one is below the clock's resolution.
            cost = median_seconds(lambda: [call() for _ in range(100)],
                                  repeats) / 100
            print(f"{name:<20} {cost * 1e6:6.2f} us ="
                  f" {cost / step * 100:5.2f}% of a {step * 1e6:.0f} us step"
                  f" (goal: under 5%)")


def rows(repeats=200):
    """Print the rows, each the median of repeats samples."""
    print(f"cores seen: {len(os.sched_getaffinity(0))},"
          f" load: {' '.join(f'{v:.2f}' for v in os.getloadavg())}")
    reset_against_new_server(max(repeats // 10, 5))
    gym_step_against_steps(repeats)
    calls_against_one_step(repeats)


if __name__ == "__main__":
    rows(int(sys.argv[1]) if len(sys.argv) > 1 else 200)
