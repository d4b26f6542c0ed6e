/*
 * What the demo's plugins print: one line per registry call, with its
 * answer, and a mark when the answer is not the expected one.
 */
#ifndef DEMO_PLUGINREPORT_HH_
#define DEMO_PLUGINREPORT_HH_

#include <string>
#include <vector>

namespace travine
{
  namespace demo
  {
    /// \brief Print one registry call and its answer.
    /// \param[in] _call The call, as written in code.
    /// \param[in] _answer What it answered, in words.
    /// \param[in] _asExpected Whether that is the expected answer.
    /// \return 0 when it is, 1 when it is not.
    int Expect(const std::string &_call, const std::string &_answer,
               bool _asExpected);

    /// \brief Print where the process's registry lives, as this plugin
    /// reaches it.
    void ShowRegistry();

    /// \brief Quote a world name.
    /// \param[in] _name The name.
    /// \return The name between double quotes.
    std::string Quote(const std::string &_name);

    /// \brief Put a yes/no answer in words.
    /// \param[in] _answer The answer.
    /// \return "true" or "false".
    std::string Describe(bool _answer);

    /// \brief Put a manager pointer in words, reading the object it points
    /// to.
    /// \param[in] _manager The pointer.
    /// \param[in] _kind What kind of manager it is.
    /// \return "null", or the kind and the manager's world.
    template<typename Manager>
    std::string Describe(const Manager *_manager, const std::string &_kind)
    {
      return _manager == nullptr ? "null"
                                 : _kind + " of " + Quote(_manager->world);
    }

    /// \brief Put a list of world names in words.
    /// \param[in] _names The names.
    /// \return The quoted names, comma-separated, or "(none)".
    std::string Describe(const std::vector<std::string> &_names);

    /// \brief Sort world names, so that lists can be compared whatever
    /// order the registry gave them in.
    /// \param[in] _names The names.
    /// \return The names in ascending byte order.
    std::vector<std::string> Sorted(std::vector<std::string> _names);
  }  // namespace demo
}  // namespace travine

#endif
