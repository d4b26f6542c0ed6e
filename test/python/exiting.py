# SPDX-License-Identifier: Apache-2.0
"""exiting.py WORLD_FILE daemon|workers: the interpreter exits while
threads step.

  daemon   a daemon thread steps 10^7 steps when the main thread ends: the
           exit stops it at its chunk and closes its environment.
  workers  two non-daemon threads step 10^7 steps each; the main thread's
           join() is interrupted (SIGINT, printed "waiting for SIGINT"),
           then the interpreter waits for the workers ("waiting for the
           workers"), and a second SIGINT stops them.

Either exits with status 0; each waits for its workers' iteration counts,
never for a time.
"""
import signal
import sys
import threading

from ecm_environment import Environment

# An interpreter started with SIGINT ignored (a background job of a
# non-interactive shell) leaves it ignored: take Python's own handler.
signal.signal(signal.SIGINT, signal.default_int_handler)


def stepping(envs, daemon):
    """Start a thread per environment that steps it 10^7 steps; return once
    each has stepped a few chunks."""
    threads = [threading.Thread(target=env.step, args=(10 ** 7,),
                                daemon=daemon) for env in envs]
    for thread in threads:
        thread.start()
    while min(env.iterations for env in envs) < 300:
        pass
    return threads


def main():
    world_file, mode = sys.argv[1:3]
    if mode == "daemon":
        stepping([Environment(world_file, "daemon")], daemon=True)
        print("exiting while a daemon thread steps", flush=True)
        return
    threads = stepping([Environment(world_file, f"worker_{i}")
                        for i in range(2)], daemon=False)
    # Called by the interpreter at its exit before it joins the workers.
    threading._register_atexit(  # pylint: disable=protected-access
        lambda: print("waiting for the workers", flush=True))
    # The line is printed inside the try: the signal may come as soon as
    # it is out, before join() is reached.
    try:
        print("waiting for SIGINT", flush=True)
        for thread in threads:
            thread.join()
    except KeyboardInterrupt:
        print("KeyboardInterrupt in join()", flush=True)


if __name__ == "__main__":
    main()
