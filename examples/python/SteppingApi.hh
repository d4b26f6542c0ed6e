// SPDX-License-Identifier: Apache-2.0
/*
 * What ecm_environment tells the other modules of the binding about its
 * environments, through a capsule that it publishes as
 * ecm_environment._stepping_api: the modules stay built apart, and none
 * links another.
 */
#ifndef EXAMPLES_PYTHON_STEPPINGAPI_HH_
#define EXAMPLES_PYTHON_STEPPINGAPI_HH_

#include <cstddef>

namespace example
{
  /// \brief The capsule's name, as PyCapsule_Import() takes it.
  constexpr const char *kSteppingApiCapsule = "ecm_environment._stepping_api";

  /// \brief The functions the capsule points to.
  struct SteppingApi
  {
    /// \brief Why a world must not be read or changed by the calling thread
    /// now. Called with the interpreter's lock held.
    /// \param[in] _world The world's name.
    /// \param[in] _size The name's length in bytes.
    /// \return Null when the world may be used: no environment of that name
    /// is stepping on another thread or running in the background, and the
    /// process is not a fork of one that ran a server; otherwise a message
    /// that says why, valid for as long as the module is loaded.
    const char *(*busy)(const char *_world, std::size_t _size);
  };
}  // namespace example

#endif
