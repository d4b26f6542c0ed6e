// SPDX-License-Identifier: Apache-2.0
/*
 * Captures what the registry writes to Ignition Common's console.
 */
#ifndef TEST_SUPPORT_CONSOLECAPTURE_HH_
#define TEST_SUPPORT_CONSOLECAPTURE_HH_

#include <functional>
#include <string>
#include <vector>

namespace travine
{
  namespace test
  {
    /// \brief The console lines written during a capture, each reduced to
    /// the text after the console's level and "[file:line] " prefix, with
    /// ANSI colour codes stripped.
    struct ConsoleLines
    {
      /// \brief Error lines, read from stderr.
      std::vector<std::string> err;

      /// \brief Debug lines, read from stdout.
      std::vector<std::string> dbg;

      /// \brief Lines on either stream without the shape of one whole
      /// console line: a torn or interleaved line lands here, and so does
      /// a test failure reported while capturing.
      std::vector<std::string> malformed;
    };

    /// \brief Run calls with stdout and stderr captured at the
    /// file-descriptor level and the console at its most verbose, so that
    /// both error and debug lines are seen.
    /// \param[in] _calls What to run.
    /// \return The lines written while it ran.
    ConsoleLines CaptureConsole(const std::function<void()> &_calls);

    /// \brief Split the raw output of one console stream into the texts of
    /// its lines.
    /// \param[in] _output What the console wrote to the stream.
    /// \param[in] _tag The level tag expected on that stream, "[Err]" or
    /// "[Dbg]".
    /// \param[out] _lines Texts of the well-formed lines.
    /// \param[out] _malformed Lines without the expected prefix.
    void ParseConsole(const std::string &_output, const std::string &_tag,
                      std::vector<std::string> &_lines,
                      std::vector<std::string> &_malformed);
  }  // namespace test
}  // namespace travine

#endif
