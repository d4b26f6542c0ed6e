# SPDX-License-Identifier: Apache-2.0
"""names_test.py WORLD_FILE MARKER_LIBRARY: what an Environment accepts as
a world name and a world file, and that every world it accepts is the one
the registry holds, under that name.

MARKER_LIBRARY sets ECM_MARKER_LOADED in the process's environment when it
is loaded: a name must never make the server load it.
"""
import ctypes
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

import ecm_environment
from ecm_environment import Environment
from ecm_observation import has_world, model_pose, world_names

WORLD_FILE, MARKER = sys.argv.pop(1), sys.argv.pop(1)
PROVIDER = ('<plugin filename="ECMProvider"\n'
            '            name="travine::plugins::gazebo::ECMProvider"/>')
PHYSICS = ('<plugin filename="ignition-gazebo-physics-system"\n'
           '            name="ignition::gazebo::systems::Physics"/>')
# The documented limit of a name, in UTF-8 bytes.
LIMIT = 1024


def marker_loaded():
    """Whether the marker was loaded since the last call."""
    # The library's setenv() is not in os.environ's copy.
    libc = ctypes.CDLL(None)
    libc.getenv.restype = ctypes.c_char_p
    loaded = libc.getenv(b"ECM_MARKER_LOADED") is not None
    libc.unsetenv(b"ECM_MARKER_LOADED")
    return loaded


def box_z(world):
    return model_pose(world, "box")[2]


class NamesTest(unittest.TestCase):
    def test_names_are_stored_as_given_or_refused(self):
        injection = (f"w'><plugin filename='{MARKER}' name='m'/></world>"
                     "<world name='w2")
        # Each name and the exception it raises, None for a name that the
        # registry must then hold as it is, with a box that falls.
        cases = [(injection, None), ("a'b", None), ('q"<&>', None),
                 ("é" * (LIMIT // 2), None), ("x" * LIMIT, None),
                 ("x" * (LIMIT + 1), ValueError),
                 ("é" * (LIMIT // 2) + "x", ValueError),
                 ("x" * 66_000, ValueError),
                 (b"bytes", TypeError), (None, TypeError),
                 ("", ValueError), ("a\0b", ValueError),
                 (" pad", ValueError), ("pad ", ValueError),
                 ("\tpad", ValueError), ("pad\n", ValueError)]
        for name, error in cases:
            with self.subTest(name=repr(name)[:40]):
                if error is not None:
                    self.assertRaises(error, Environment, WORLD_FILE, name)
                    self.assertEqual(world_names(), [])
                    continue
                with Environment(WORLD_FILE, name) as env:
                    self.assertEqual(env.world, name)
                    self.assertEqual(world_names(), [name])
                    env.step(100)
                    self.assertAlmostEqual(box_z(name), 1.451, delta=0.01)
                self.assertFalse(marker_loaded())

    def test_the_module_states_the_limit(self):
        self.assertEqual(
            getattr(ecm_environment, "MAX_WORLD_NAME_BYTES", None), LIMIT)

    def test_a_name_served_as_a_live_one_is_refused(self):
        with Environment(WORLD_FILE, "a b"):
            self.assertRaises(ValueError, Environment, WORLD_FILE, "a_b")
            self.assertEqual(world_names(), ["a b"])

    def test_the_observation_refuses_the_empty_name(self):
        with Environment(WORLD_FILE, "only"):
            for call in (lambda: has_world(""),
                         lambda: model_pose("", "box")):
                self.assertRaises(ValueError, call)

    def test_a_world_file_that_is_not_a_regular_file_is_never_opened(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "world.sdf")
            os.mkfifo(fifo)
            # A writer lets an open() of the FIFO return, so that a build
            # that reads it fails instead of blocking; it is left waiting
            # where the FIFO is never opened.
            with subprocess.Popen(["sh", "-c", f"echo '<sdf/>' > {fifo}"]) \
                    as writer:
                try:
                    for path in (fifo, folder):
                        self.assertRaises(ValueError, Environment, path, "f")
                finally:
                    writer.kill()
            self.assertRaises(FileNotFoundError, Environment,
                              os.path.join(folder, "missing.sdf"), "f")


class ProviderTest(unittest.TestCase):
    """The world always carries the provider, or the constructor fails."""

    def world(self, text):
        handle, path = tempfile.mkstemp(suffix=".sdf")
        with os.fdopen(handle, "w") as file:
            file.write(text)
        self.addCleanup(os.remove, path)
        return path

    def test_a_world_without_the_provider_is_stored(self):
        text = pathlib.Path(WORLD_FILE).read_text()
        self.assertIn(PROVIDER, text)
        self.assertIn(PHYSICS, text)
        # Without the provider, and without any plugin: the default
        # systems then bring physics, and the box still falls.
        cases = {"physics only": text.replace(PROVIDER, ""),
                 "no plugin": text.replace(PROVIDER, "").replace(PHYSICS,
                                                                 "")}
        for name, world in cases.items():
            with self.subTest(name), \
                    Environment(self.world(world), "added") as env:
                self.assertTrue(has_world("added"))
                env.step(100)
                self.assertAlmostEqual(box_z("added"), 1.451, delta=0.01)

    def test_the_provider_folder_is_in_os_environ(self):
        folders = os.environ.get("IGN_GAZEBO_SYSTEM_PLUGIN_PATH",
                                 "").split(":")
        self.assertTrue(any(os.path.isfile(os.path.join(f,
                                                        "libECMProvider.so"))
                            for f in folders), folders)

    def test_a_provider_that_does_not_load_fails_the_constructor(self):
        # User code that sets the variable drops the module's folder.
        saved = os.environ.get("IGN_GAZEBO_SYSTEM_PLUGIN_PATH")
        os.environ["IGN_GAZEBO_SYSTEM_PLUGIN_PATH"] = "/nonexistent"
        try:
            with self.assertRaisesRegex(RuntimeError, "ECMProvider"):
                Environment(WORLD_FILE, "unloaded")
        finally:
            if saved is None:
                del os.environ["IGN_GAZEBO_SYSTEM_PLUGIN_PATH"]
            else:
                os.environ["IGN_GAZEBO_SYSTEM_PLUGIN_PATH"] = saved
        self.assertEqual(world_names(), [])
        Environment(WORLD_FILE, "unloaded").close()


if __name__ == "__main__":
    unittest.main()
