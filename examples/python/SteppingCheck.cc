// SPDX-License-Identifier: Apache-2.0
#include "SteppingCheck.hh"

#include <pybind11/pybind11.h>

#include <stdexcept>

#include "SteppingApi.hh"

namespace
{
  /// \brief The capsule's functions, once ecm_environment is imported.
  /// \return Null before.
  const example::SteppingApi *Api()
  {
    // Cached across calls: once ecm_environment is found imported, every later call returns this
    // pointer at once and skips the module lookup.
    static const example::SteppingApi *api = nullptr;
    if (api != nullptr)
    {
      return api;
    }
    static PyObject *name = PyUnicode_InternFromString("ecm_environment");
    // The module stays loaded once imported: the pointer stays valid.
    PyObject *module = PyImport_GetModule(name);
    // A missing module without a pending exception just means ecm_environment is not imported yet;
    // null is returned, not cached, so an import made later is picked up on the next call.
    if (module == nullptr)
    {
      if (PyErr_Occurred() != nullptr)
      {
        throw pybind11::error_already_set();
      }
      return nullptr;
    }
    // Only the module's presence was needed, so the new reference is dropped at once.
    Py_DECREF(module);
    api = static_cast<const example::SteppingApi *>(
        PyCapsule_Import(example::kSteppingApiCapsule, 0));
    if (api == nullptr)
    {
      throw pybind11::error_already_set();
    }
    return api;
  }
}  // namespace

//////////////////////////////////////////////////
void example::SteppingCheck::Require(const std::string &_world,
                                     const char *_call)
{
  const SteppingApi *api = Api();
  // Before ecm_environment is imported no environment can exist, so no world is refused.
  const char *busy =
      api != nullptr ? api->busy(_world.data(), _world.size()) : nullptr;
  if (busy != nullptr)
  {
    throw std::runtime_error(std::string(_call) + ": " + busy);
  }
}
