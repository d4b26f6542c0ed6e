# SPDX-License-Identifier: Apache-2.0
"""ecm_vector: several environments stepped at once, one thread each.

Two classes share one pool of persistent worker threads, one per
environment, started with the pool and ended by close():

- StepPool takes ecm_environment.Environment objects (anything with
  step(steps)). StepPool.step(steps) steps each environment by its own
  count and returns their iteration counts.
- VectorEnv takes Gymnasium-style environments (step(action) returning
  (observation, reward, terminated, truncated, info), and
  reset(seed=None, options=None) returning (observation, info)).
  VectorEnv.step(actions) takes one action per environment.

The environment's step releases the interpreter's lock while its world
steps, so the worlds step in parallel. A call returns once every
environment has finished its part. When one environment raises, the
pool stops the others at the end of the chunk under way (through their
stop(), where they have one; Environment.stop() ends a step at its chunk)
and waits for them, then raises that exception; the others' results are
dropped. Ctrl-C in the thread that waits (KeyboardInterrupt) stops every
environment the same way, and the call raises KeyboardInterrupt once all
have stopped. The pool stays usable after either.

The pool owns its environments: close(), or the end of a with block,
ends the threads and closes the environments. At the interpreter's exit,
the threads of pools left open end before the interpreter waits for its
non-daemon threads, so a script that forgets close() still exits.
"""
import signal
import threading
import weakref

__all__ = ["StepPool", "VectorEnv"]

# A result slot of a call that did not run: the pool was stopping.
_NOT_RUN = object()

# The signals a worker blocks: all but those a fault raises in the thread
# that caused it. A process-directed signal such as Ctrl-C's SIGINT then
# reaches the main thread, which alone runs the interpreter's handlers: a
# worker that took it would leave the main thread asleep in its wait,
# the handler never run.
_WORKER_BLOCKED = signal.valid_signals() - {
    signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
    signal.SIGTRAP, signal.SIGABRT, signal.SIGSYS}

# The pools that have threads: ended at exit, before the interpreter joins
# its non-daemon threads.
_LIVE_POOLS = weakref.WeakSet()


def _end_live_pools():
    for pool in list(_LIVE_POOLS):
        pool._end_threads()


# threading's own exit hook (as concurrent.futures uses): it runs before
# the interpreter joins the non-daemon threads, which atexit does not.
threading._register_atexit(_end_live_pools)


class _Pool:
    """Persistent worker threads, one per environment, that run one call
    per environment at a time and stop the others when one fails."""

    def __init__(self, envs):
        self._envs = list(envs)
        if not self._envs:
            raise ValueError("the pool needs at least one environment")
        self._lock = threading.Condition()
        self._jobs = [None] * len(self._envs)
        self._results = [None] * len(self._envs)
        self._failures = []
        self._started = [False] * len(self._envs)
        self._left = 0
        self._stopping = False
        self._ending = False
        self._running = False
        self._closed = False
        self._threads = [
            threading.Thread(target=self._serve, args=(index,),
                             name=f"ecm_vector-{index}")
            for index in range(len(self._envs))]
        _LIVE_POOLS.add(self)
        for thread in self._threads:
            thread.start()

    def __len__(self):
        return len(self._envs)

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    @property
    def envs(self):
        """The environments, in the pool's order."""
        return tuple(self._envs)

    @property
    def closed(self):
        """Whether close() ended the pool."""
        return self._closed

    def close(self):
        """End the worker threads, then close every environment."""
        if self._closed:
            return
        self._end_threads()
        self._closed = True
        for env in self._envs:
            env.close()

    def _end_threads(self):
        with self._lock:
            # A call under way (from another thread than the one that
            # ends the pool) stops at its chunk; the workers then end.
            self._ending = True
            self._stopping = True
            self._stop(set())
            self._lock.notify_all()
        for thread in self._threads:
            if thread is not threading.current_thread():
                thread.join()
        _LIVE_POOLS.discard(self)

    def _serve(self, index):
        """A worker: run each call given to it, until told to end."""
        # The threads the environment starts meanwhile inherit the mask.
        signal.pthread_sigmask(signal.SIG_BLOCK, _WORKER_BLOCKED)
        while True:
            with self._lock:
                while self._jobs[index] is None and not self._ending:
                    self._lock.wait()
                job = self._jobs[index]
                if self._ending and job is None:
                    return
                # A call not yet begun when the pool stops is not run.
                run = not self._stopping
                self._started[index] = run
            result, error = _NOT_RUN, None
            if run:
                try:
                    result = job()
                except BaseException as caught:  # handed to the caller
                    error = caught
            self._done(index, result, error)

    def _done(self, index, result, error):
        """Record a worker's call as done."""
        with self._lock:
            self._jobs[index] = None
            self._results[index] = result
            if error is not None:
                self._failures.append(error)
            self._left -= 1
            self._lock.notify_all()

    def _run_all(self, jobs):
        """Run jobs[i]() on environment i's thread, all at once.

        Return the results once all have returned; raise the first error
        raised (or KeyboardInterrupt) once all have stopped.
        """
        with self._lock:
            if self._closed or self._ending:
                raise RuntimeError("the pool is closed")
            if self._running:
                raise RuntimeError("the pool is already stepping")
            self._running = True
        try:
            with self._lock:
                self._stopping = False
                self._left = len(jobs)
                self._failures = []
                self._started = [False] * len(jobs)
                self._jobs = list(jobs)
                self._lock.notify_all()
            interrupt = self._wait()
        finally:
            self._running = False
        if interrupt is not None:
            raise interrupt
        if self._failures:
            raise self._failures[0]
        return list(self._results)

    def _wait(self):
        """Wait until every worker is done; on a failure or Ctrl-C, stop
        the others first. Return the KeyboardInterrupt caught, if any."""
        interrupt = None
        stopped = set()
        while True:
            try:
                with self._lock:
                    if self._left == 0:
                        return interrupt
                    if self._failures and not self._stopping:
                        self._stopping = True
                    if self._stopping:
                        self._stop(stopped)
                        # A worker may be between its start and its
                        # environment's step, where stop() finds no step:
                        # ask again shortly, until it has stopped or ended.
                        self._lock.wait(0.001)
                    else:
                        self._lock.wait()
            except KeyboardInterrupt as caught:
                interrupt = interrupt or caught
                with self._lock:
                    self._stopping = True

    def _stop(self, stopped):
        """Stop the environments that run a call, once each."""
        for index, env in enumerate(self._envs):
            busy = self._started[index] and self._jobs[index] is not None
            if busy and index not in stopped:
                stop = getattr(env, "stop", None)
                if stop is None or stop():
                    stopped.add(index)


class StepPool(_Pool):
    """Environments with step(steps), stepped at once, one thread each.

    StepPool([env_a, env_b]).step([100, 300]) steps env_a 100 steps and
    env_b 300 at once, and returns their iteration counts.
    """

    def step(self, steps):
        """Step every environment and wait for all.

        steps: one count per environment, or one count for all.
        Returns the iteration counts, in the pool's order.
        """
        if isinstance(steps, int):
            steps = [steps] * len(self._envs)
        steps = list(steps)
        if len(steps) != len(self._envs):
            raise ValueError(f"{len(steps)} step counts for "
                             f"{len(self._envs)} environments")
        return self._run_all([
            (lambda env=env, count=count: env.step(count))
            for env, count in zip(self._envs, steps)])


class VectorEnv(_Pool):
    """Gymnasium-style environments, stepped at once, one thread each.

    Autoreset: an environment that ends (terminated or truncated) in one
    step() is reset, on its thread, in the next step() instead of being
    stepped: its action there is ignored, and its entry is the reset's
    observation and info with reward 0.0 and terminated and truncated
    False (Gymnasium's next-step rule). reset() resets them all.
    """

    def __init__(self, envs):
        super().__init__(envs)
        self._ended = [False] * len(self._envs)
        self._reset = False

    def reset(self, seed=None, options=None):
        """Reset every environment and wait for all.

        seed: None, an int (environment i gets seed + i), or one seed per
        environment. options goes to every environment's reset().
        Returns (observations, infos), lists in the pool's order.
        """
        seeds = self._seeds(seed)
        results = self._run_all([
            (lambda env=env, one=one: env.reset(seed=one, options=options))
            for env, one in zip(self._envs, seeds)])
        self._ended = [False] * len(self._envs)
        self._reset = True
        observations, infos = zip(*results)
        return list(observations), list(infos)

    def step(self, actions):
        """Step every environment by its action and wait for all.

        Returns (observations, rewards, terminated, truncated, infos),
        lists in the pool's order; see the class for autoreset.
        """
        if not self._reset:
            raise RuntimeError("step: call reset() first")
        actions = list(actions)
        if len(actions) != len(self._envs):
            raise ValueError(f"{len(actions)} actions for "
                             f"{len(self._envs)} environments")
        try:
            results = self._run_all([
                self._job(env, action, ended)
                for env, action, ended in zip(self._envs, actions,
                                              self._ended)])
        except BaseException:
            # Some environments may have stepped, some not: only reset()
            # says again where each one is.
            self._reset = False
            raise
        self._ended = [terminated or truncated
                       for _, _, terminated, truncated, _ in results]
        return tuple(list(column) for column in zip(*results))

    def _seeds(self, seed):
        if seed is None or isinstance(seed, int):
            return [None if seed is None else seed + index
                    for index in range(len(self._envs))]
        seeds = list(seed)
        if len(seeds) != len(self._envs):
            raise ValueError(f"{len(seeds)} seeds for "
                             f"{len(self._envs)} environments")
        return seeds

    @staticmethod
    def _job(env, action, ended):
        if not ended:
            return lambda: tuple(env.step(action))

        def autoreset():
            observation, info = env.reset()
            return observation, 0.0, False, False, info
        return autoreset
