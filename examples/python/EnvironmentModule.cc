// SPDX-License-Identifier: Apache-2.0
/*
 * ecm_environment: the module that holds the simulator's servers, one
 * Environment each. It links the simulator, not the registry.
 */
#include <pybind11/pybind11.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BlockedSignals.hh"
#include "Environment.hh"
#include "LiveWorlds.hh"
#include "Simulator.hh"
#include "SteppingApi.hh"
#include "WorldName.hh"

namespace
{
  /// \brief Add the provider's folder, which the registry's package gave at
  /// build time, after the folders the variable names already. Through
  /// os.environ, which the process's environment follows: user code that
  /// reads or extends os.environ keeps it.
  void FindProvider()
  {
    const pybind11::object environ =
        pybind11::module_::import("os").attr("environ");
    const char *variable = "IGN_GAZEBO_SYSTEM_PLUGIN_PATH";
    const std::string path =
        environ.attr("get")(variable, "").cast<std::string>();
    environ[variable] =
        path.empty() ? ECM_PROVIDER_DIR : path + ":" + ECM_PROVIDER_DIR;
  }

  /// \brief The interpreter's main thread, which alone runs its signal
  /// handlers. Python's thread identifiers are the threads' pthread_t.
  pthread_t MainThread()
  {
    return static_cast<pthread_t>(pybind11::module_::import("threading")
                                      .attr("main_thread")()
                                      .attr("ident")
                                      .cast<unsigned long>());
  }

  /// \brief What the other modules of the binding ask about a world.
  const example::SteppingApi kSteppingApi{&example::LiveWorlds::Busy};
}  // namespace

PYBIND11_MODULE(ecm_environment, _module)
{
  namespace py = pybind11;
  using example::Environment;

  _module.doc() =
      "Worlds of Ignition Gazebo 5, each in a server of its own, which the "
      "ECMProvider system stores in the registry under the world's name.";
  FindProvider();
  example::BlockedSignals::SetReceiver(MainThread());
  example::Simulator::Load();
  _module.add_object("_stepping_api",
                     py::capsule(&kSteppingApi, example::kSteppingApiCapsule));
  _module.attr("MAX_WORLD_NAME_BYTES") = example::WorldName::kMaxBytes;

  py::class_<Environment>(_module, "Environment")
      // The world file as str, bytes or any os.PathLike.
      .def(py::init([](const std::filesystem::path &_worldFile,
                       const py::handle &_worldName) {
             return std::make_unique<Environment>(
                 _worldFile.string(), example::WorldName::Checked(_worldName));
           }),
           py::arg("world_file"), py::arg("world_name"),
           "Create the server of world_file's world, renamed world_name, "
           "and make sure the registry holds it. The name is a non-empty "
           "str of at most MAX_WORLD_NAME_BYTES UTF-8 bytes, without NUL or "
           "white space at either end, whose topic form no live "
           "environment's shares.")
      .def_property_readonly("world", &Environment::WorldName,
                             "The world's name.")
      .def_property_readonly("iterations", &Environment::Iterations,
                             "The steps the world has taken since it was "
                             "created or reset.")
      .def_property_readonly("sim_time", &Environment::SimTime,
                             "The world's simulated time in seconds, from "
                             "zero at creation and at each reset.")
      .def_property_readonly("closed", &Environment::Closed,
                             "Whether close() destroyed the server.")
      .def("step", &Environment::Step, py::arg("steps"),
           "Step the world; the actions set since the last call hold for "
           "all its steps. Ctrl-C raises KeyboardInterrupt within a few "
           "milliseconds, and stop() from another thread ends it early. "
           "Returns the iteration count.")
      .def("reset", &Environment::Reset,
           "Put the world back as it was created, in the same server: "
           "time from zero, every model's pose, velocities and joints; the "
           "models created since are removed.")
      .def("stop", &Environment::Stop,
           "Make a step() under way on any thread return at the end of its "
           "chunk, normally, with the iteration count reached. Returns True "
           "when a step() was under way; otherwise does nothing and returns "
           "False.")
      .def("start", &Environment::Start,
           "Step the world in the background until close(); do not read it "
           "meanwhile.")
      .def("close", &Environment::Close,
           "Destroy the server: the registry then holds the world no more.")
      .def(
          "__enter__",
          [](Environment &_self) -> Environment & { return _self; },
          py::return_value_policy::reference)
      .def("__exit__",
           [](Environment &_self, const py::args &) { _self.Close(); });

  // Every server is gone before the interpreter tears its modules down, and
  // with them the registry and the simulator's own exit-time state.
  py::module_::import("atexit").attr("register")(
      py::cpp_function(&Environment::CloseAll));
}
