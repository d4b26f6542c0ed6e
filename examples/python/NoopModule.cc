// SPDX-License-Identifier: Apache-2.0
/*
 * ecm_noop: the benchmark's floor for the observation module's calls. Its
 * has_world has ecm_observation.has_world's signature (str in, bool out)
 * and does nothing, so that the time of a call of it is the cost of
 * crossing from the interpreter into a module built with the same flags.
 */
#include <pybind11/pybind11.h>

#include <string>

PYBIND11_MODULE(ecm_noop, _module)
{
  namespace py = pybind11;

  _module.doc() = "No-op calls, the benchmark's floor.";
  _module.def(
      "has_world", [](const std::string &) { return false; }, py::arg("world"),
      "Return False: nothing is looked up.");
}
