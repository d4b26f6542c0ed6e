# SPDX-License-Identifier: Apache-2.0
"""push_box: a Gymnasium-style task on the Python binding. A 1 kg box rests
on a ground without friction; each action is a horizontal force along x, in
newtons, held for the 10 simulator steps (10 ms) of one environment step;
the task is to bring the box to rest at a target that reset() draws, and
the reward is minus the distance to it.

It implements Gymnasium's interface without importing Gymnasium: reset(seed,
options) -> (observation, info), step(action) -> (observation, reward,
terminated, truncated, info), close(). Where Gymnasium can be imported, the
class is a gymnasium.Env and its spaces are gymnasium.spaces.Box; otherwise
they are Box below, a plain description of shape and bounds. Each instance
has a world name of its own, so that several can be open at once, and its
reset puts the world back in place, in the same server.

    PYTHONPATH=<build folder> python3 push_box.py [episodes]
"""
import itertools
import math
import os
import pathlib
import random
import sys

import ecm_environment
import ecm_observation

try:
    import numpy as np
except ImportError:
    np = None
try:
    import gymnasium
except ImportError:
    gymnasium = None

WORLD_FILE = pathlib.Path(__file__).with_name("push_box.sdf")

_NAMES = itertools.count()


class Box:
    """The shape, bounds and type of an array space, as gymnasium.spaces.Box
    gives them, for where Gymnasium is not installed. Values are NumPy
    arrays where NumPy can be imported, tuples of floats otherwise."""

    def __init__(self, low, high, shape, seed=None):
        self.shape = tuple(shape)
        self.dtype = "float32"
        size = math.prod(self.shape)
        self.low = _array([low] * size)
        self.high = _array([high] * size)
        self._rng = random.Random(seed)

    def seed(self, seed=None):
        """Seed sample()."""
        self._rng = random.Random(seed)

    def sample(self):
        """A uniform draw within the bounds (finite bounds only)."""
        return _array([self._rng.uniform(low, high)
                       for low, high in zip(self.low, self.high)])

    def contains(self, value):
        """Whether the value has the size and lies within the bounds."""
        values = list(value)
        return (len(values) == len(self.low) and
                all(low <= v <= high
                    for v, low, high in zip(values, self.low, self.high)))

    def __contains__(self, value):
        return self.contains(value)

    def __repr__(self):
        return f"Box({min(self.low)}, {max(self.high)}, {self.shape})"


def _array(values):
    """float32 values: a NumPy array, or a tuple without NumPy."""
    if np is not None:
        return np.array(values, np.float32)
    return tuple(float(v) for v in values)


def _space(low, high, shape):
    if gymnasium is not None:
        return gymnasium.spaces.Box(low, high, shape, np.float32)
    return Box(low, high, shape)


class PushBox(gymnasium.Env if gymnasium is not None else object):
    """Push the box to the target along x.

    Observation: (x - target, vx), float32. Action: (force,), float32 in
    [-MAX_FORCE, MAX_FORCE]; values outside are clipped. Reward:
    -|x - target| after the step.
    Terminated: within 5 cm of the target at under 5 cm/s. Truncated: after
    max_episode_steps steps. Deterministic for a seed: the target is the only
    draw, from random.Random(seed), and the world restarts in the same state
    at each reset. Arrays are NumPy's where NumPy can be imported, tuples
    otherwise.
    """

    metadata = {"render_modes": []}
    render_mode = None

    MAX_FORCE = 20.0
    STEPS_PER_ACTION = 10
    TARGET_RANGE = 2.0

    def __init__(self, max_episode_steps=200, world_name=None):
        self.world = world_name or f"push_box_{os.getpid()}_{next(_NAMES)}"
        self.max_episode_steps = max_episode_steps
        self.observation_space = _space(-math.inf, math.inf, (2,))
        self.action_space = _space(-self.MAX_FORCE, self.MAX_FORCE, (1,))
        self._rng = random.Random()
        self._env = ecm_environment.Environment(str(WORLD_FILE), self.world)
        self._fresh = True
        self._target = 0.0
        self._steps = 0

    def reset(self, seed=None, options=None):
        """Start an episode: the world as created, a new target.

        options may give {"target": x} to choose the target."""
        if gymnasium is not None:
            super().reset(seed=seed)  # seeds self.np_random, as Gymnasium asks
        if seed is not None:
            self._rng = random.Random(seed)
        if not self._fresh:
            self._env.reset()
        self._fresh = False
        self._steps = 0
        if options and "target" in options:
            self._target = float(options["target"])
        else:
            self._target = self._rng.uniform(-self.TARGET_RANGE,
                                             self.TARGET_RANGE)
        return self._observation(), {"target": self._target}

    def step(self, action):
        """Push for one environment step; see the class for the rest."""
        force = min(max(float(action[0]), -self.MAX_FORCE), self.MAX_FORCE)
        ecm_observation.apply_link_wrench(self.world, "box", "link",
                                          (force, 0.0, 0.0))
        self._env.step(self.STEPS_PER_ACTION)
        self._steps += 1
        observation = self._observation()
        distance, speed = abs(observation[0]), abs(observation[1])
        terminated = bool(distance < 0.05 and speed < 0.05)
        truncated = (not terminated and
                     self._steps >= self.max_episode_steps)
        return (observation, -float(distance), terminated, truncated,
                {"target": self._target, "sim_time": self._env.sim_time})

    def stop(self):
        """End a step running on another thread at its chunk; return
        whether one was under way."""
        return self._env.stop()

    def close(self):
        """Destroy the server; closing twice does nothing."""
        self._env.close()

    def _observation(self):
        x = ecm_observation.model_pose(self.world, "box")[0]
        vx = ecm_observation.model_velocity(self.world, "box")[0][0]
        return _array([x - self._target, vx])


def proportional(observation):
    """A controller for the demo: a damped spring towards the target."""
    return _array([-20.0 * observation[0] - 9.0 * observation[1]])


def main():
    episodes = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    env = PushBox()
    try:
        for episode in range(episodes):
            observation, info = env.reset(seed=episode)
            total, steps, terminated, truncated = 0.0, 0, False, False
            while not (terminated or truncated):
                observation, reward, terminated, truncated, _ = env.step(
                    proportional(observation))
                total += reward
                steps += 1
            print(f"episode {episode}: target {info['target']:+.3f} m,"
                  f" {'reached' if terminated else 'not reached'} after"
                  f" {steps} steps, return {total:.2f}")
    finally:
        env.close()


if __name__ == "__main__":
    main()
