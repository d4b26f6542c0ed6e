// SPDX-License-Identifier: Apache-2.0
/*
 * ecm_environment: the module that holds the simulator's servers, one
 * Environment each. It links the simulator, not the registry.
 */
#include <pybind11/pybind11.h>

#include <string>

#include <ignition/common/Util.hh>

#include "Environment.hh"

namespace
{
  /// \brief Add the provider's folder, which the registry's package gave at
  /// build time, after the folders the variable names already.
  void FindProvider()
  {
    const std::string variable = "IGN_GAZEBO_SYSTEM_PLUGIN_PATH";
    std::string path;
    ignition::common::env(variable, path);
    ignition::common::setenv(variable, path.empty()
                                           ? ECM_PROVIDER_DIR
                                           : path + ":" + ECM_PROVIDER_DIR);
  }
}  // namespace

PYBIND11_MODULE(ecm_environment, _module)
{
  namespace py = pybind11;
  using example::Environment;

  _module.doc() =
      "Worlds of Ignition Gazebo 5, each in a server of its own, which the "
      "ECMProvider system stores in the registry under the world's name.";
  FindProvider();

  py::class_<Environment>(_module, "Environment")
      .def(py::init<const std::string &, const std::string &>(),
           py::arg("world_file"), py::arg("world_name"),
           "Create the server of world_file's world, renamed world_name.")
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
           "milliseconds. Returns the iteration count.")
      .def("reset", &Environment::Reset,
           "Put the world back as it was created, in the same server: "
           "time from zero, every model's pose, velocities and joints; the "
           "models created since are removed.")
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
