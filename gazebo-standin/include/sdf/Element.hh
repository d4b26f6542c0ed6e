// SPDX-License-Identifier: Apache-2.0
// Stands in for SDFormat's <sdf/Element.hh>, which Ignition Gazebo 5
// uses: a system receives its <plugin> element as a pointer to it.
#ifndef SDF_ELEMENT_HH_
#define SDF_ELEMENT_HH_

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace sdf
{
  inline namespace v11
  {
    /// \brief An element of an SDF document: its name, and the text of its
    /// attributes and of its child elements by name. The stand-in reads
    /// values as strings only.
    class Element
    {
    public:
      /// \brief An element.
      /// \param[in] _name The element's name, such as "plugin".
      /// \param[in] _values Its attributes' and children's text, by name.
      Element(std::string _name, std::map<std::string, std::string> _values)
        : name(std::move(_name)), values(std::move(_values))
      {
      }

      /// \brief The element's name.
      /// \return The name.
      std::string GetName() const
      {
        return this->name;
      }

      /// \brief The element that holds this one.
      /// \return Null: the stand-in's elements stand alone.
      std::shared_ptr<Element> GetParent() const
      {
        return nullptr;
      }

      /// \brief Whether the element has an attribute or child of a name.
      /// \param[in] _key The name.
      /// \return True when it has one.
      bool HasElement(const std::string &_key) const
      {
        return this->values.count(_key) > 0;
      }

      /// \brief The text of an attribute or child element.
      /// \param[in] _key Its name.
      /// \return The text, or an empty string when there is none.
      template<typename T>
      T Get(const std::string &_key) const
      {
        static_assert(std::is_same_v<T, std::string>,
                      "the stand-in reads strings only");
        const auto found = this->values.find(_key);
        return found == this->values.end() ? T() : found->second;
      }

    private:
      /// \brief The element's name.
      std::string name;

      /// \brief Attributes' and children's text, by name.
      std::map<std::string, std::string> values;
    };

    /// \brief A shared element, as the simulator passes them.
    using ElementPtr = std::shared_ptr<Element>;
  }  // namespace v11
}  // namespace sdf

#endif
