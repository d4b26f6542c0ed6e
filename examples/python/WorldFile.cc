// SPDX-License-Identifier: Apache-2.0
#include "WorldFile.hh"

#include <pybind11/pybind11.h>
#include <sys/stat.h>

#include <stdexcept>

#include <sdf/Element.hh>
#include <sdf/Param.hh>
#include <sdf/Root.hh>

namespace
{
  /// \brief A text as an XML attribute's value must hold it: SDFormat
  /// writes attribute values between single quotes as they are.
  /// \param[in] _text The text.
  /// \return The text, each markup character as its entity.
  std::string Escaped(const std::string &_text)
  {
    std::string escaped;
    for (const char c : _text)
    {
      switch (c)
      {
        case '&':
          escaped += "&amp;";
          break;
        case '<':
          escaped += "&lt;";
          break;
        case '>':
          escaped += "&gt;";
          break;
        case '\'':
          escaped += "&apos;";
          break;
        case '"':
          escaped += "&quot;";
          break;
        default:
          escaped += c;
      }
    }
    return escaped;
  }

  /// \brief Whether an element declares the provider among its plugins.
  /// \param[in] _element A world or model element.
  /// \return True when one of its <plugin> children is the provider.
  bool DeclaresProvider(const sdf::ElementPtr &_element)
  {
    for (sdf::ElementPtr plugin = _element->GetElementImpl("plugin"); plugin;
         plugin = plugin->GetNextElement("plugin"))
    {
      const sdf::ParamPtr name = plugin->GetAttribute("name");
      if (name && name->GetAsString() == example::WorldFile::kProvider)
      {
        return true;
      }
    }
    return false;
  }

  /// \brief Whether a collision within an element has a mesh.
  /// \param[in] _element The element.
  /// \param[in] _inCollision Whether the element is within a collision.
  /// \return True at the first mesh found.
  bool HasMeshCollision(const sdf::ElementPtr &_element, bool _inCollision)
  {
    for (sdf::ElementPtr child = _element->GetFirstElement(); child;
         child = child->GetNextElement())
    {
      const bool inCollision = _inCollision || child->GetName() == "collision";
      if ((inCollision && child->GetName() == "mesh") ||
          HasMeshCollision(child, inCollision))
      {
        return true;
      }
    }
    return false;
  }
}  // namespace

//////////////////////////////////////////////////
void example::WorldFile::CheckRegular(const std::string &_path)
{
  struct stat status;
  if (stat(_path.c_str(), &status) != 0)
  {
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, _path.c_str());
    throw pybind11::error_already_set();
  }
  if (!S_ISREG(status.st_mode))
  {
    throw std::invalid_argument(_path + ": not a regular file");
  }
}

//////////////////////////////////////////////////
std::string example::WorldFile::Renamed(const std::string &_path,
                                        const std::string &_name,
                                        bool &_namesProvider, bool &_meshes)
{
  sdf::Root root;
  const sdf::Errors errors = root.Load(_path);
  const sdf::ElementPtr world =
      root.Element() ? root.Element()->FindElement("world") : nullptr;
  if (!errors.empty() || !world)
  {
    throw std::runtime_error(
        _path + ": " +
        (errors.empty() ? "no world" : errors.front().Message()));
  }
  _namesProvider = DeclaresProvider(world);
  _meshes = HasMeshCollision(world, false);
  // The value is written as it is held, and read back with the entities
  // resolved: the world gets the literal name.
  world->GetAttribute("name")->SetFromString(Escaped(_name));
  return root.Element()->ToString("");
}
