/*
 * The demo's host: it stands in for the simulator process. It owns the
 * managers of two worlds, sets the console to verbosity 4 and loads a
 * producer and a consumer plugin with dlopen(RTLD_LAZY | RTLD_LOCAL), the
 * way the simulator loads plugins. The host itself does not link to the
 * registry: the plugins share it through their own dependency on
 * libECMSingleton.so.
 *
 * The host drives the plugins through a table of steps, prints what each
 * step did and which console lines it wrote, and exits non-zero when any
 * answer or console line is not the expected one.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <ignition/common/Console.hh>

#include "DemoPlugin.hh"
#include "OutputCapture.hh"
#include "PluginModule.hh"
#include "SimulatorStandIns.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::demo::OutputCapture;
using travine::demo::PluginModule;

namespace
{
  /// \brief One call of a plugin's entry point, and the console lines it
  /// must leave.
  struct Step
  {
    /// \brief The plugin.
    const PluginModule &plugin;

    /// \brief The entry point's name.
    std::string entry;

    /// \brief What the step does, for the report.
    std::string title;

    /// \brief The worlds handed to the entry point.
    std::vector<DemoWorld> worlds;

    /// \brief The console lines expected, each as its level tag and its
    /// text, without the console's "[file:line]".
    std::vector<std::string> console;
  };

  /// \brief The expected form of an error line.
  /// \param[in] _text The line's text.
  /// \return The tag and the text.
  std::string ErrLine(const std::string &_text)
  {
    return "[Err] " + _text;
  }

  /// \brief The expected form of a debug line.
  /// \param[in] _text The line's text.
  /// \return The tag and the text.
  std::string DbgLine(const std::string &_text)
  {
    return "[Dbg] " + _text;
  }

  /// \brief Remove the console's "ESC [ ... m" colour codes.
  /// \param[in] _raw A line as written.
  /// \return The line without colour codes.
  std::string WithoutColours(const std::string &_raw)
  {
    std::string plain;
    for (std::size_t i = 0; i < _raw.size(); ++i)
    {
      const std::size_t end =
          _raw[i] == '\x1b' ? _raw.find('m', i) : std::string::npos;
      if (end != std::string::npos)
      {
        i = end;
        continue;
      }
      plain += _raw[i];
    }
    return plain;
  }

  /// \brief Recognise a console line: "[Err] [file:line] text", with the
  /// console's colour codes.
  /// \param[in] _raw The line as written.
  /// \param[out] _shown The line without colour codes.
  /// \param[out] _key The tag and the text, as the steps expect them.
  /// \return Whether the line is a console line.
  bool ConsoleLine(const std::string &_raw, std::string &_shown,
                   std::string &_key)
  {
    _shown = WithoutColours(_raw);
    const std::string tag = _shown.substr(0, 6);
    if (tag.size() < 6 || tag[0] != '[' || tag.compare(4, 2, "] ") != 0 ||
        _shown.compare(6, 1, "[") != 0)
    {
      return false;
    }
    const std::size_t text = _shown.find("] ", tag.size());
    if (text == std::string::npos)
    {
      return false;
    }
    _key = tag + _shown.substr(text + 2);
    return true;
  }

  /// \brief Print a list of lines under a heading.
  /// \param[in] _heading The heading.
  /// \param[in] _lines The lines.
  void PrintBlock(const std::string &_heading,
                  const std::vector<std::string> &_lines)
  {
    std::cout << "  " << _heading << std::endl;
    for (const std::string &line : _lines)
    {
      std::cout << "    " << line << std::endl;
    }
  }

  /// \brief Run one step: call the entry point with the console's output
  /// collected, then print the plugin's lines and the console lines.
  /// \param[in] _number The step's number in the report.
  /// \param[in] _step The step.
  /// \return Whether every answer and console line was the expected one.
  bool RunStep(int _number, const Step &_step)
  {
    std::cout << std::endl
              << _number << ". " << _step.title << "  [" << _step.entry << "]"
              << std::endl;
    const DemoEntryPoint entry = _step.plugin.EntryPoint(_step.entry);

    OutputCapture capture;
    const int unexpected = entry(_step.worlds.data(), _step.worlds.size());
    const std::vector<std::string> lines = capture.Finish();

    std::vector<std::string> shown;
    std::vector<std::string> console;
    for (const std::string &raw : lines)
    {
      std::string text, key;
      if (ConsoleLine(raw, text, key))
      {
        shown.push_back(text);
        console.push_back(key);
      }
      else
      {
        std::cout << raw << std::endl;
      }
    }
    if (!shown.empty())
    {
      PrintBlock("console lines:", shown);
    }
    const bool consoleAsExpected = console == _step.console;
    if (!consoleAsExpected)
    {
      PrintBlock("<-- NOT AS EXPECTED: the console lines should have been:",
                 _step.console);
    }
    return unexpected == 0 && consoleAsExpected;
  }

  /// \brief Load the plugins and run every step.
  /// \return The number of steps that did not go as expected.
  int RunDemo()
  {
    EntityComponentManager shapesEcm{"shapes"}, warehouseEcm{"warehouse"};
    EventManager shapesEvents{"shapes"}, warehouseEvents{"warehouse"};
    const std::vector<DemoWorld> worlds = {
        {"shapes", &shapesEcm, &shapesEvents},
        {"warehouse", &warehouseEcm, &warehouseEvents}};
    const DemoWorld taken{"shapes", &warehouseEcm, &warehouseEvents};
    const DemoWorld missing{"garden", nullptr, nullptr};

    ignition::common::Console::SetVerbosity(4);
    const PluginModule producer(DEMO_PRODUCER_MODULE);
    const PluginModule consumer(DEMO_CONSUMER_MODULE);

    std::cout << "ECMSingleton demo: two plugins share worlds through one "
                 "registry"
              << std::endl
              << "The host owns the managers of worlds \"shapes\" and "
                 "\"warehouse\", sets the console"
              << std::endl
              << "to verbosity 4 and loads, with dlopen(RTLD_LAZY | "
                 "RTLD_LOCAL):"
              << std::endl
              << "  producer: " << producer.Path() << std::endl
              << "  consumer: " << consumer.Path() << std::endl;

    const std::string notFound = "Resources of world garden not found";
    const std::vector<Step> steps = {
        {producer, "DemoStore", "Producer stores both worlds", worlds, {}},
        {consumer,
         "DemoCheck",
         "Consumer lists the worlds and fetches both managers of each",
         worlds,
         {}},
        {producer,
         "DemoStoreTaken",
         "Refused: producer stores \"shapes\" again, with other managers",
         {taken},
         {ErrLine("Resources of world shapes have been already stored")}},
        {consumer,
         "DemoLookupMissing",
         "Refused: consumer looks up \"garden\", which is not stored",
         {missing},
         {DbgLine("World garden not found"), ErrLine(notFound),
          ErrLine(notFound)}},
        {consumer,
         "DemoCleanMissing",
         "Refused: consumer cleans \"garden\", which is not stored",
         {missing},
         {ErrLine(notFound)}},
        {producer, "DemoCleanAll", "Producer removes every world", {}, {}}};

    int failed = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
      failed += RunStep(static_cast<int>(i + 1), steps[i]) ? 0 : 1;
    }

    std::cout << std::endl;
    if (failed == 0)
    {
      std::cout << "All " << steps.size()
                << " steps went as expected: the consumer found, by name, "
                   "the managers"
                << std::endl
                << "that the producer stored, through the one registry of "
                   "the process."
                << std::endl;
    }
    else
    {
      std::cout << failed << " of " << steps.size()
                << " steps did not go as expected." << std::endl;
    }
    return failed;
  }
}  // namespace

//////////////////////////////////////////////////
int main()
{
  try
  {
    return RunDemo() == 0 ? 0 : 1;
  }
  catch (const std::exception &_e)
  {
    std::cerr << "demo: " << _e.what() << std::endl;
    return 1;
  }
}
