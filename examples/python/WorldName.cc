// SPDX-License-Identifier: Apache-2.0
#include "WorldName.hh"

#include <stdexcept>

#include <ignition/transport/TopicUtils.hh>

//////////////////////////////////////////////////
std::string example::WorldName::Checked(const pybind11::handle &_name)
{
  // Python hands over a borrowed object, so nothing here changes its reference count; the checks
  // run in order, and the first one that fails decides which error is raised.
  PyObject *name = _name.ptr();
  if (!PyUnicode_Check(name))
  {
    throw pybind11::type_error(std::string("world_name must be str, not ") +
                               Py_TYPE(name)->tp_name);
  }
  // The size comes back in UTF-8 bytes. A str holding a lone surrogate cannot be encoded, returns
  // null and leaves a Python error set, which error_already_set carries back up.
  Py_ssize_t size = 0;
  const char *bytes = PyUnicode_AsUTF8AndSize(name, &size);
  if (bytes == nullptr)
  {
    throw pybind11::error_already_set();
  }
  // The copy takes the explicit size, so embedded NUL characters survive and the NUL check below
  // can find them.
  const std::string checked(bytes, static_cast<std::size_t>(size));
  // The length counts code points, not bytes, because the white-space check reads the last
  // character by its index; it is only used after the empty check, so the index is never -1.
  const Py_ssize_t length = PyUnicode_GetLength(name);
  if (checked.empty())
  {
    throw std::invalid_argument("world_name is empty");
  }
  if (checked.find('\0') != std::string::npos)
  {
    throw std::invalid_argument("world_name holds a NUL character");
  }
  // SDFormat trims white space off an attribute's value: " a" would be
  // stored as "a".
  if (Py_UNICODE_ISSPACE(PyUnicode_ReadChar(name, 0)) ||
      Py_UNICODE_ISSPACE(PyUnicode_ReadChar(name, length - 1)))
  {
    throw std::invalid_argument("world_name starts or ends with white space");
  }
  // The limit counts bytes: 400 characters that take three UTF-8 bytes each make 1,200 bytes and
  // are refused.
  if (checked.size() > kMaxBytes)
  {
    throw std::invalid_argument("world_name is longer than " +
                                std::to_string(kMaxBytes) + " bytes");
  }
  return checked;
}

//////////////////////////////////////////////////
std::string example::WorldName::Topic(const std::string &_name)
{
  // The namespace that the simulator gives the world's services.
  const std::string topic =
      ignition::transport::TopicUtils::AsValidTopic("/world/" + _name);
  // AsValidTopic returns an empty string when it cannot turn the text into a valid topic.
  if (topic.empty())
  {
    throw std::invalid_argument("the transport cannot serve a world named \"" +
                                _name + "\"");
  }
  return topic;
}
