// SPDX-License-Identifier: Apache-2.0
/*
 * What the stand-in server reads of a world's SDF: the world's name and
 * its <plugin filename="..." name="..."> elements, with their children's
 * text.
 */
#ifndef GAZEBO_STANDIN_SERVER_WORLDELEMENT_HH_
#define GAZEBO_STANDIN_SERVER_WORLDELEMENT_HH_

#include <map>
#include <string>
#include <vector>

namespace travine
{
  namespace standin
  {
    /// \brief A <plugin> element: which system to load.
    struct PluginElement
    {
      /// \brief The library's file name, searched along
      /// IGN_GAZEBO_SYSTEM_PLUGIN_PATH.
      std::string filename;

      /// \brief The system's plugin name: its class's qualified name.
      std::string name;

      /// \brief The text of the element's children, by name.
      std::map<std::string, std::string> content = {};
    };

    /// \brief A <world> element.
    struct WorldElement
    {
      /// \brief The world's name.
      std::string name;

      /// \brief The world's systems, in load order.
      std::vector<PluginElement> plugins;
    };
  }  // namespace standin
}  // namespace travine

#endif
