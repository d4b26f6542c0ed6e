# SPDX-License-Identifier: Apache-2.0
"""forked.py WORLD_FILE: subprocesses of a process that ran a server.

A multiprocessing child forked after a server existed (open, then closed,
as Gymnasium's AsyncVectorEnv does with its dummy environment) raises, at
each call that would use the simulator, a RuntimeError that names spawn;
it never destroys the servers it inherited, and neither it nor the parent
crashes. A plain os.fork child, ended with os._exit, does the same. A
spawn child runs a world of its own. Prints one line per case, then
"parent done" once the parent stepped again.
"""
import multiprocessing
import os
import sys

from ecm_environment import Environment
from ecm_observation import model_pose


def attempt(call):
    """What a call gives: "RuntimeError naming spawn", or its result."""
    try:
        return f"returned {call()!r}"
    except RuntimeError as error:
        return ("RuntimeError naming spawn" if "spawn" in str(error)
                else f"RuntimeError {error}")


def forked_calls(world_file, env):
    """The calls a forked child makes, by name."""
    return {"step of the inherited environment": lambda: env.step(1),
            "close of the inherited environment": env.close,
            "start of the inherited environment": env.start,
            "read of the inherited world": lambda: model_pose(env.world,
                                                              "box"),
            "new environment": lambda: Environment(world_file, "child")}


def report(world_file, env, pipe):
    pipe.send({name: attempt(call)
               for name, call in forked_calls(world_file, env).items()})


def spawned(world_file, pipe):
    with Environment(world_file, "spawned") as env:
        env.step(100)
        pipe.send(f"{model_pose('spawned', 'box')[2]:.3f}")


def run_child(context, target, args):
    """Run a child; return what it sent, or None when it ended without
    sending (the pipe's end comes with the child's), and its exit status."""
    reader, writer = context.Pipe(duplex=False)
    child = context.Process(target=target, args=args + (writer,))
    child.start()
    writer.close()
    try:
        result = reader.recv()
    except EOFError:
        result = None
    child.join()
    return result, child.exitcode


def main():
    world_file = sys.argv[1]
    fork = multiprocessing.get_context("fork")
    env = Environment(world_file, "parent")
    env.step(10)
    for state in ("open", "closed"):
        if state == "closed":
            env.close()
        results, status = run_child(fork, report, (world_file, env))
        for name, result in (results or {}).items():
            print(f"fork child, {state} in the parent, {name}: {result}")
        print(f"fork child, {state} in the parent, exit status {status}")
    pid = os.fork()
    if pid == 0:
        result = attempt(lambda: Environment(world_file, "child"))
        os._exit(0 if result == "RuntimeError naming spawn" else 1)
    status = os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])
    print(f"os.fork child exit status {status}")
    z, status = run_child(multiprocessing.get_context("spawn"), spawned,
                          (world_file,))
    print(f"spawn child: z = {z}, exit status {status}")
    with Environment(world_file, "parent") as again:
        again.step(100)
    print("parent done", flush=True)


if __name__ == "__main__":
    main()
