// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/components/Name.hh>.
#ifndef IGNITION_GAZEBO_COMPONENTS_NAME_HH_
#define IGNITION_GAZEBO_COMPONENTS_NAME_HH_

#include <string>
#include <utility>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      namespace components
      {
        /// \brief The name of an entity; a world's entity carries the
        /// world's name.
        class Name
        {
        public:
          /// \brief An empty name.
          Name() = default;

          /// \brief A name.
          /// \param[in] _data The name.
          explicit Name(std::string _data) : data(std::move(_data))
          {
          }

          /// \brief The name.
          /// \return The name.
          const std::string &Data() const
          {
            return this->data;
          }

        private:
          /// \brief The name.
          std::string data;
        };
      }  // namespace components
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
