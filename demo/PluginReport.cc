/*
 * What the demo's plugins print.
 */
#include "PluginReport.hh"

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <algorithm>
#include <iostream>

//////////////////////////////////////////////////
int travine::demo::Expect(const std::string &_call, const std::string &_answer,
                          bool _asExpected)
{
  // Each line is flushed, so that it lands in order between the console
  // lines that the host collects from the same streams.
  std::cout << "    " << _call << " -> " << _answer
            << (_asExpected ? "" : "   <-- NOT AS EXPECTED") << std::endl;
  // Because the result is 0 or 1, the results of several calls can be added up into a count of
  // unexpected answers.
  return _asExpected ? 0 : 1;
}

//////////////////////////////////////////////////
void travine::demo::ShowRegistry()
{
  // The address is that of the object Instance() returns in this plugin; plugins that print the
  // same address reach one shared registry.
  std::cout << "    ECMSingleton::Instance() is at "
            << &travine::plugins::gazebo::ECMSingleton::Instance() << std::endl;
}

//////////////////////////////////////////////////
std::string travine::demo::Quote(const std::string &_name)
{
  return "\"" + _name + "\"";
}

//////////////////////////////////////////////////
std::string travine::demo::Describe(bool _answer)
{
  return _answer ? "true" : "false";
}

//////////////////////////////////////////////////
std::string travine::demo::Describe(const std::vector<std::string> &_names)
{
  std::string text;
  for (const std::string &name : _names)
  {
    // The separator goes only before names after the first, and a quoted name is never empty even
    // for "", so {"a", "b"} becomes "a", "b" with quotes and {""} becomes a pair of quotes.
    text += (text.empty() ? "" : ", ") + Quote(name);
  }
  // Only an empty list leaves the text empty.
  return text.empty() ? "(none)" : text;
}

//////////////////////////////////////////////////
std::vector<std::string> travine::demo::Sorted(std::vector<std::string> _names)
{
  // The argument is taken by value, so the caller's vector keeps its order.
  std::sort(_names.begin(), _names.end());
  return _names;
}
