// SPDX-License-Identifier: Apache-2.0
/*
 * The stand-in server's loader of systems, shared by every world as
 * Ignition Gazebo 5's SystemLoader is: it keeps every system it loaded
 * until it is destroyed itself.
 */
#ifndef GAZEBO_STANDIN_SERVER_SYSTEMLOADER_HH_
#define GAZEBO_STANDIN_SERVER_SYSTEMLOADER_HH_

#include <memory>

#include <sdf/Element.hh>

#include <ignition/gazebo/System.hh>
#include <ignition/plugin/SpecializedPluginPtr.hh>

namespace travine
{
  namespace standin
  {
    /// \brief A loaded system, with its step interfaces.
    using SystemPluginPtr = ignition::plugin::SpecializedPluginPtr<
        ignition::gazebo::System, ignition::gazebo::ISystemConfigure,
        ignition::gazebo::ISystemPreUpdate, ignition::gazebo::ISystemUpdate,
        ignition::gazebo::ISystemPostUpdate>;

    /// \brief Loads systems along IGN_GAZEBO_SYSTEM_PLUGIN_PATH with
    /// Ignition Plugin's Loader. It holds every system it loaded, of every
    /// world, in a hash set: when the last world lets go of the loader,
    /// the systems that no world holds any more go in the set's order.
    class SystemLoader
    {
    public:
      /// \brief A loader with no library loaded.
      SystemLoader();

      /// \brief Release every system, then the plugin loader.
      ~SystemLoader();

      /// \brief A loader is neither copied nor moved.
      SystemLoader(const SystemLoader &) = delete;

      /// \brief A loader is neither copied nor moved.
      /// \return Never defined.
      SystemLoader &operator=(const SystemLoader &) = delete;

      /// \brief Load the system a <plugin> element names.
      /// \param[in] _sdf The element, with its filename and name.
      /// \return The system, or null after an error line when the library
      /// is not found or has no system of that name.
      SystemPluginPtr LoadPlugin(const sdf::Element &_sdf);

    private:
      /// \brief Private record: the plugin loader and the systems.
      class Implementation;

      /// \brief The loader's state.
      std::unique_ptr<Implementation> dataPtr;
    };
  }  // namespace standin
}  // namespace travine

#endif
