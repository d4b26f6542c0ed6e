// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's
// <ignition/gazebo/components/Component.hh>.
#ifndef IGNITION_GAZEBO_COMPONENTS_COMPONENT_HH_
#define IGNITION_GAZEBO_COMPONENTS_COMPONENT_HH_

#include <utility>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      namespace components
      {
        /// \brief A component that holds one value, its type told apart by
        /// an identifier type. The stand-in's manager serializes nothing, so
        /// the serializer is only named.
        template<typename DataType, typename Identifier,
                 typename Serializer = void>
        class Component
        {
        public:
          /// \brief A component holding a default value.
          Component() = default;

          /// \brief A component holding a value.
          /// \param[in] _data The value.
          explicit Component(DataType _data) : data(std::move(_data))
          {
          }

          /// \brief The value.
          /// \return The value.
          const DataType &Data() const
          {
            return this->data;
          }

        private:
          /// \brief The value.
          DataType data{};
        };
      }  // namespace components
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
