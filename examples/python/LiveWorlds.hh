// SPDX-License-Identifier: Apache-2.0
/*
 * The world names of the process's environments, from the moment a
 * constructor reserves one until its server is destroyed.
 */
#ifndef EXAMPLES_PYTHON_LIVEWORLDS_HH_
#define EXAMPLES_PYTHON_LIVEWORLDS_HH_

#include <cstddef>
#include <string>
#include <vector>

namespace example
{
  class Environment;

  /// \brief The names and topic names of the live environments. Every
  /// member may be called from any thread.
  class LiveWorlds
  {
  public:
    /// \brief Reserve a world name for an environment, atomically: of two
    /// threads reserving one name, one gets it.
    /// \param[in] _environment The environment being created.
    /// \param[in] _name The world's name.
    /// \param[in] _topic The name as the transport serves it.
    /// \throws std::invalid_argument when a live environment has the name
    /// or its topic name.
    static void Reserve(Environment *_environment, const std::string &_name,
                        const std::string &_topic);

    /// \brief Give a name back, once its server is destroyed.
    /// \param[in] _name The world's name.
    static void Release(const std::string &_name);

    /// \brief The live environments.
    /// \return Each one that holds a name.
    static std::vector<Environment *> All();

    /// \brief Why the calling thread must not use a world now; the
    /// function of the stepping capsule. Called with the interpreter's
    /// lock held, as every change of an environment's state is made.
    /// \param[in] _world The world's name.
    /// \param[in] _size The name's length in bytes.
    /// \return Null when the world may be used, or the message.
    static const char *Busy(const char *_world, std::size_t _size);
  };
}  // namespace example

#endif
