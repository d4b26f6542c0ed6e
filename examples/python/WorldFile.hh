// SPDX-License-Identifier: Apache-2.0
/*
 * A world file made into the SDF document of an environment's server: its
 * world renamed, escaped so that no name changes the document.
 */
#ifndef EXAMPLES_PYTHON_WORLDFILE_HH_
#define EXAMPLES_PYTHON_WORLDFILE_HH_

#include <string>

namespace example
{
  /// \brief Reads a world file and renames its world.
  class WorldFile
  {
  public:
    /// \brief The class name of the ECMProvider system.
    static constexpr const char *kProvider =
        "travine::plugins::gazebo::ECMProvider";

    /// \brief Fail unless the path names a regular file: a FIFO or a
    /// device would block the read. Only looks at the file's metadata.
    /// \param[in] _path The world file.
    /// \throws pybind11::error_already_set (OSError) when the file cannot
    /// be looked at, std::invalid_argument when it is not a regular file.
    static void CheckRegular(const std::string &_path);

    /// \brief Read and parse the file, then rename its world. Called with
    /// the interpreter's lock released.
    /// \param[in] _path The world file, a regular file.
    /// \param[in] _name The world's new name, checked by WorldName.
    /// \param[out] _namesProvider Whether the world declares the
    /// ECMProvider system itself.
    /// \param[out] _meshes Whether a collision of the world has a mesh.
    /// \return The SDF document.
    /// \throws std::runtime_error when the file holds no world.
    static std::string Renamed(const std::string &_path,
                               const std::string &_name, bool &_namesProvider,
                               bool &_meshes);
  };
}  // namespace example

#endif
