// SPDX-License-Identifier: Apache-2.0
/*
 * One scenario (test/support/TraceScenario.hh) in the stand-in server and in
 * Ignition Gazebo 5's real server, each in a child process of its own, and
 * their traces compared: the Configure calls, each world's steps, the stop
 * events, the destruction of each world's ECM and EventManager, and the
 * systems' destruction. What is unordered in the real server is compared
 * unordered: worlds step on threads of their own, so each world's steps
 * are compared as a sequence of their own; and the shared system loader
 * destroys the systems of every world but the last in hash order, so each
 * run of them is compared as a set.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  /// \brief One line of a trace, split into its words.
  struct TraceLine
  {
    /// \brief The line as written.
    std::string text;

    /// \brief Its first word: the world.
    std::string world;

    /// \brief Its second word: the system's label, or the manager.
    std::string subject;

    /// \brief The rest: the event.
    std::string event;
  };

  /// \brief Split a trace line.
  /// \param[in] _text The line.
  /// \return Its parts.
  TraceLine Split(const std::string &_text)
  {
    TraceLine line{_text, {}, {}, {}};
    std::istringstream words(_text);
    words >> line.world >> line.subject;
    std::getline(words >> std::ws, line.event);
    return line;
  }

  /// \brief Whether a line records a system's destruction.
  /// \param[in] _line The line.
  /// \return True for a system's, false for a manager's or another event.
  bool IsSystemDestruction(const TraceLine &_line)
  {
    return _line.event == "destroyed" && _line.subject != "ecm" &&
           _line.subject != "eventmanager";
  }

  /// \brief Sort each run of system destructions of a world other than
  /// the last world destroyed: the shared loader's, in hash order.
  /// \param[in,out] _lines The shutdown's lines, in order.
  void SortLoaderDestructions(std::vector<TraceLine> &_lines)
  {
    if (_lines.empty())
    {
      return;
    }
    const std::string last = _lines.back().world;
    auto loaderOwned = [&last](const TraceLine &_line) {
      return IsSystemDestruction(_line) && _line.world != last;
    };
    for (auto begin = _lines.begin(); begin != _lines.end();)
    {
      begin = std::find_if(begin, _lines.end(), loaderOwned);
      const auto end = std::find_if_not(begin, _lines.end(), loaderOwned);
      std::sort(begin, end, [](const TraceLine &_a, const TraceLine &_b) {
        return _a.text < _b.text;
      });
      begin = end;
    }
  }

  /// \brief Put a trace in a form that two servers' runs of one scenario
  /// share: the Configure calls in order, then each world's steps in
  /// order, world by world, then everything from the first other line on
  /// in order, but for the loader's destructions (SortLoaderDestructions).
  /// \param[in] _trace The trace's lines.
  /// \return The normalised trace, a line per entry, under headings.
  std::string Normalise(const std::vector<std::string> &_trace)
  {
    std::vector<std::string> configures;
    std::map<std::string, std::vector<std::string>> steps;
    std::vector<TraceLine> shutdown;
    for (const std::string &text : _trace)
    {
      const TraceLine line = Split(text);
      const bool running = shutdown.empty();
      if (running && line.event == "configure")
      {
        configures.push_back(text);
      }
      else if (running && line.event.rfind("step ", 0) == 0)
      {
        steps[line.world].push_back(text);
      }
      else
      {
        shutdown.push_back(line);
      }
    }
    SortLoaderDestructions(shutdown);
    std::string normal = "[configure]\n";
    for (const std::string &text : configures)
    {
      normal += text + "\n";
    }
    for (const auto &world : steps)
    {
      normal += "[steps of " + world.first + "]\n";
      for (const std::string &text : world.second)
      {
        normal += text + "\n";
      }
    }
    normal += "[shutdown]\n";
    for (const TraceLine &line : shutdown)
    {
      normal += line.text + "\n";
    }
    return normal;
  }

  /// \brief Run a scenario program in a child process and read its trace.
  /// \param[in] _program The program.
  /// \param[in] _name The trace file's name.
  /// \return The trace's lines; the test fails unless it exits 0.
  std::vector<std::string> RunScenario(const std::string &_program,
                                       const std::string &_name)
  {
    std::filesystem::create_directories(TRACE_DIR);
    const std::string path = std::string(TRACE_DIR) + "/" + _name + "-" +
                             std::to_string(getpid()) + ".txt";
    std::filesystem::remove(path);
    const int status =
        std::system(("'" + _program + "' '" + path + "'").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << _program << " ended with status " << status;
    std::vector<std::string> lines;
    std::ifstream trace(path);
    for (std::string line; std::getline(trace, line);)
    {
      lines.push_back(line);
    }
    return lines;
  }
}  // namespace

//////////////////////////////////////////////////
TEST(TraceComparison, StandInTracesAsTheRealServer)
{
  const std::vector<std::string> real = RunScenario(REAL_TRACE, "real");
  const std::vector<std::string> standin =
      RunScenario(STANDIN_TRACE, "standin");
  ASSERT_THAT(real, ::testing::Contains(::testing::EndsWith(" destroyed")))
      << "the real server's trace is incomplete";
  EXPECT_EQ(Normalise(standin), Normalise(real));
}

//////////////////////////////////////////////////
// The normalisation forgives only what is unordered in the real server.
TEST(TraceComparison, NormalisationKeepsTheOrdersThatCount)
{
  const std::vector<std::string> trace{
      "a one configure", "b one configure", "a one step 1",
      "b one step 1",    "a one stop",      "b one stop",
      "a ecm destroyed", "a one destroyed", "a two destroyed",
      "b ecm destroyed", "b one destroyed", "b two destroyed"};
  struct Variant
  {
    const char *name;
    std::vector<std::string> trace;
    bool same;
  };
  auto swapped = [&trace](std::size_t _first, std::size_t _second) {
    std::vector<std::string> copy = trace;
    std::swap(copy[_first], copy[_second]);
    return copy;
  };
  const std::vector<Variant> variants{
      {"steps of two worlds interleaved otherwise", swapped(2, 3), true},
      {"earlier world's systems in another order", swapped(7, 8), true},
      {"last world's systems in another order", swapped(10, 11), false},
      {"configures in another order", swapped(0, 1), false},
      {"stop events in another order", swapped(4, 5), false},
      {"a system before its ECM", swapped(6, 7), false}};
  for (const Variant &variant : variants)
  {
    EXPECT_EQ(Normalise(variant.trace) == Normalise(trace), variant.same)
        << variant.name;
  }
}
