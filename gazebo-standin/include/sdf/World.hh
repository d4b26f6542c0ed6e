// SPDX-License-Identifier: Apache-2.0
// Stands in for SDFormat's <sdf/World.hh>: the world's SDF, which the
// simulator keeps on the world entity.
#ifndef SDF_WORLD_HH_
#define SDF_WORLD_HH_

#include <string>

namespace sdf
{
  inline namespace v11
  {
    /// \brief A world of an SDF document; the stand-in keeps its name only.
    class World
    {
    public:
      /// \brief The world's name.
      /// \return The name.
      std::string Name() const
      {
        return this->name;
      }

      /// \brief Name the world.
      /// \param[in] _name The name.
      void SetName(const std::string &_name)
      {
        this->name = _name;
      }

    private:
      /// \brief The world's name.
      std::string name;
    };
  }  // namespace v11
}  // namespace sdf

#endif
