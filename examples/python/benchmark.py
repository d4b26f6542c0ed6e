# SPDX-License-Identifier: Apache-2.0
"""The Python binding's benchmark, in one run:

1. Four warm environments of the falling box stepped at once through the
   vector helper (ecm_vector.StepPool, four threads) against the same four
   stepped in turn on one thread: the ratio of the times, the cores this
   process may use, the load average, and the cores its threads kept busy
   (CPU time over wall time) in turn and through the vector helper.
   Guard: at least 3 on 4 idle cores (the 1-minute load average below 1
   before the run). Beside it, the same four stepped at once in four
   processes, one environment each: the ratio this machine itself allows,
   with no interpreter or simulator state shared.
2. ecm_observation.has_world of a registered world against
   ecm_noop.has_world, a no-op of the same signature (str in, bool out)
   built with the same flags: the ratio of the times per call. Goal: at
   most 1.5.
3. The rows of reset_benchmark.py: a reset in place against a new server,
   a Gymnasium-style step against step(10), and each action and read call
   against one simulator step.

    PYTHONPATH=<build folder> python3 benchmark.py [--rounds N] [--steps S]
        [--samples M]

Each number is the median of its rounds, the two sides of a ratio
measured in turn within each round. The exit status is 1 when the guard
was judged and not met.
"""
import argparse
import multiprocessing
import os
import pathlib
import statistics
import sys
import time
import timeit

import ecm_noop
import ecm_observation
from ecm_environment import Environment
from ecm_vector import StepPool

import reset_benchmark

WORLD_FILE = pathlib.Path(__file__).with_name("falling_box.sdf")


def median_ms(times):
    return statistics.median(times) * 1e3


def threads(rounds, steps):
    """Return (in turn, at once, ratio) for four warm environments."""
    envs = [Environment(WORLD_FILE, f"bench_{i}") for i in range(4)]
    # Their first steps in turn, then one round on the pool's threads: the
    # worlds and the threads are warm before anything is timed.
    for env in envs:
        env.step(1)
    in_turn, at_once, busy = [], [], {"in turn": [], "at once": []}
    with StepPool(envs) as pool:
        pool.step(steps)
        for _ in range(rounds):
            start, cpu = time.perf_counter(), time.process_time()
            for env in envs:
                env.step(steps)
            in_turn.append(time.perf_counter() - start)
            # The process's CPU time over the wall time: the cores its
            # threads kept busy meanwhile, on average.
            busy["in turn"].append((time.process_time() - cpu) / in_turn[-1])
            start, cpu = time.perf_counter(), time.process_time()
            pool.step(steps)
            at_once.append(time.perf_counter() - start)
            busy["at once"].append((time.process_time() - cpu) / at_once[-1])
    return (median_ms(in_turn), median_ms(at_once),
            statistics.median(in_turn) / statistics.median(at_once),
            {side: statistics.median(b) for side, b in busy.items()})


def process_worker(index, rounds, steps, barrier, results):
    """Step one warm environment at each round's barrier; put the time."""
    # The simulator's profiler takes a fixed port unless told to let the
    # kernel pick one: the parent holds it already.
    os.environ["RMT_PORT"] = "0"
    with Environment(WORLD_FILE, f"bench_process_{index}") as env:
        env.step(1)
        env.step(steps)
        for _ in range(rounds):
            barrier.wait()
            start = time.perf_counter()
            env.step(steps)
            results.put(time.perf_counter() - start)


def processes(rounds, steps):
    """Return the median, over the rounds, of the slowest of four processes
    that each step one environment at once, in ms."""
    context = multiprocessing.get_context("spawn")
    barrier = context.Barrier(5)
    results = context.Queue()
    workers = [context.Process(target=process_worker,
                               args=(i, rounds, steps, barrier, results))
               for i in range(4)]
    for worker in workers:
        worker.start()
    slowest = []
    for _ in range(rounds):
        barrier.wait()
        slowest.append(max(results.get() for _ in workers))
    for worker in workers:
        worker.join()
    return median_ms(slowest)


def calls(rounds, number=200_000):
    """Return (has_world ns, no-op ns, ratio) per call, a world stored."""
    with Environment(WORLD_FILE, "bench_calls") as env:
        env.step(1)
        names = {"has_world": ecm_observation.has_world,
                 "noop": ecm_noop.has_world}
        times = {name: [] for name in names}
        for _ in range(rounds):
            for name, call in names.items():
                times[name].append(timeit.timeit(
                    "call('bench_calls')", globals={"call": call},
                    number=number) / number)
        assert ecm_observation.has_world("bench_calls")
    has_world = statistics.median(times["has_world"])
    noop = statistics.median(times["noop"])
    return has_world * 1e9, noop * 1e9, has_world / noop


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=20,
                        help="rounds of each measurement (default 20)")
    parser.add_argument("--steps", type=int, default=2000,
                        help="steps of each environment per round "
                             "(default 2000)")
    parser.add_argument("--samples", type=int, default=200,
                        help="samples of each action, reset and task row "
                             "(default 200)")
    args = parser.parse_args()

    cores = len(os.sched_getaffinity(0))
    load = os.getloadavg()[0]
    in_turn, at_once, ratio, busy = threads(args.rounds, args.steps)
    print(f"four environments, {args.steps} steps each: in turn "
          f"{in_turn:.1f} ms, through the vector helper {at_once:.1f} ms; "
          f"ratio {ratio:.2f}")
    print(f"cores seen: {cores}; load average before the run: {load:.2f};"
          f" cores busy: in turn {busy['in turn']:.2f}, through the vector"
          f" helper {busy['at once']:.2f}")
    apart = processes(args.rounds, args.steps)
    print(f"four processes, one environment each, at once: {apart:.1f} ms;"
          f" ratio {in_turn / apart:.2f}, this machine's own")
    failed = False
    if cores >= 4 and load < 1.0:
        failed = ratio < 3.0
        print(f"guard (ratio >= 3 on 4 idle cores): "
              f"{'FAILED' if failed else 'met'}")
    else:
        print("guard (ratio >= 3 on 4 idle cores): not judged, "
              + ("fewer than 4 cores" if cores < 4 else "not idle"))

    has_world, noop, ratio = calls(args.rounds)
    print(f"has_world {has_world:.0f} ns, no-op {noop:.0f} ns per call; "
          f"ratio {ratio:.2f} (goal: at most 1.5)")
    reset_benchmark.rows(args.samples)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
