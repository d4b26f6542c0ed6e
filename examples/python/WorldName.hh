// SPDX-License-Identifier: Apache-2.0
/*
 * The world names an environment accepts: each one is stored as it is
 * given, and served on topics that no other live world's name shares.
 */
#ifndef EXAMPLES_PYTHON_WORLDNAME_HH_
#define EXAMPLES_PYTHON_WORLDNAME_HH_

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

namespace example
{
  /// \brief Checks of a world name, made before any server exists.
  class WorldName
  {
  public:
    /// \brief The longest name, in UTF-8 bytes: far under the transport's
    /// limit of 65,535 bytes for a whole topic name, which its services
    /// prefix with the partition and the world's own topics.
    static constexpr std::size_t kMaxBytes = 1024;

    /// \brief The name a Python object gives, checked.
    /// \param[in] _name The object.
    /// \return The name, in UTF-8.
    /// \throws pybind11::type_error for an object that is not str,
    /// std::invalid_argument for the empty name, a NUL character, white
    /// space at either end or more than kMaxBytes bytes,
    /// pybind11::error_already_set for a str that UTF-8 cannot encode.
    static std::string Checked(const pybind11::handle &_name);

    /// \brief The name of the world's topic namespace, as the transport
    /// rewrites it (`a b` is served as `/world/a_b`).
    /// \param[in] _name A checked name.
    /// \return The namespace.
    /// \throws std::invalid_argument when the transport cannot serve it.
    static std::string Topic(const std::string &_name);
  };
}  // namespace example

#endif
