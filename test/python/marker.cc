// SPDX-License-Identifier: Apache-2.0
/*
 * A library that must never be loaded: a world name that rewrote the
 * world's SDF could make the server load it as a plugin. Loading it sets
 * ECM_MARKER_LOADED in the process's environment, where a test sees it.
 */
#include <cstdlib>

namespace
{
  /// \brief Record the load.
  __attribute__((constructor)) void Loaded()
  {
    setenv("ECM_MARKER_LOADED", "1", 1);
  }
}  // namespace
