// SPDX-License-Identifier: Apache-2.0
/*
 * The observation side of ecm_environment's stepping capsule: before a
 * module reads or changes a world, it asks whether the world's environment
 * steps on another thread, without linking ecm_environment.
 */
#ifndef EXAMPLES_PYTHON_STEPPINGCHECK_HH_
#define EXAMPLES_PYTHON_STEPPINGCHECK_HH_

#include <string>

namespace example
{
  /// \brief Asks ecm_environment, once it is imported, whether a world may
  /// be used. Called with the interpreter's lock held.
  class SteppingCheck
  {
  public:
    /// \brief Fail when the calling thread must not use the world now: its
    /// environment steps on another thread or runs in the background, or
    /// the process is a fork of one that ran a server. Where
    /// ecm_environment is not imported, no environment exists: nothing
    /// fails. The capsule is looked up once, then only called.
    /// \param[in] _world The world's name.
    /// \param[in] _call The call about to use it, for the message.
    /// \throws std::runtime_error with the reason.
    static void Require(const std::string &_world, const char *_call);
  };
}  // namespace example

#endif
