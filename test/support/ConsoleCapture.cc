// SPDX-License-Identifier: Apache-2.0
/*
 * Captures what the registry writes to Ignition Common's console.
 */
#include "ConsoleCapture.hh"

#include <gtest/gtest.h>

#include <iostream>

#include <ignition/common/Console.hh>

namespace
{
  /// \brief Remove ANSI "ESC [ ... m" colour sequences.
  /// \param[in] _text Raw console output.
  /// \return The text without colour codes.
  std::string StripColours(const std::string &_text)
  {
    std::string plain;
    plain.reserve(_text.size());
    for (std::size_t i = 0; i < _text.size(); ++i)
    {
      if (_text[i] == '\033' && i + 1 < _text.size() && _text[i + 1] == '[')
      {
        const std::size_t end = _text.find('m', i);
        if (end != std::string::npos)
        {
          i = end;
          continue;
        }
      }
      plain += _text[i];
    }
    return plain;
  }

  /// \brief The failures the running test has reported so far.
  /// \return Their count; none outside a test.
  int FailuresSoFar()
  {
    const testing::TestInfo *test =
        testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? test->result()->total_part_count() : 0;
  }

  /// \brief Print again, to the console no longer captured, the failures
  /// the running test reported from one on: GoogleTest printed them into
  /// the capture.
  /// \param[in] _from The first failure to print.
  void PrintFailuresFrom(const int _from)
  {
    const testing::TestInfo *test =
        testing::UnitTest::GetInstance()->current_test_info();
    for (int part = _from; part < FailuresSoFar(); ++part)
    {
      const testing::TestPartResult &result =
          test->result()->GetTestPartResult(part);
      if (result.failed())
      {
        std::cout << testing::internal::FormatFileLocation(result.file_name(),
                                                           result.line_number())
                  << " Failure, while the console was captured\n"
                  << result.message() << std::endl;
      }
    }
  }
}  // namespace

//////////////////////////////////////////////////
travine::test::ConsoleLines travine::test::CaptureConsole(
    const std::function<void()> &_calls)
{
  const int verbosity = ignition::common::Console::Verbosity();
  ignition::common::Console::SetVerbosity(4);
  const int failures = FailuresSoFar();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  _calls();
  std::cout.flush();
  std::cerr.flush();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  ignition::common::Console::SetVerbosity(verbosity);
  PrintFailuresFrom(failures);

  ConsoleLines lines;
  ParseConsole(err, "[Err]", lines.err, lines.malformed);
  ParseConsole(out, "[Dbg]", lines.dbg, lines.malformed);
  return lines;
}

//////////////////////////////////////////////////
void travine::test::ParseConsole(const std::string &_output,
                                 const std::string &_tag,
                                 std::vector<std::string> &_lines,
                                 std::vector<std::string> &_malformed)
{
  const std::string plain = StripColours(_output);
  const std::string head = _tag + " [";
  std::size_t start = 0;
  while (start < plain.size())
  {
    std::size_t end = plain.find('\n', start);
    if (end == std::string::npos)
    {
      end = plain.size();
    }
    const std::string line = plain.substr(start, end - start);
    start = end + 1;

    // "[Err] [ECMSingleton.cc:26] text": the text follows the "] " that
    // closes the file name and line number.
    const std::size_t text = line.find("] ", head.size());
    if (line.compare(0, head.size(), head) == 0 && text != std::string::npos)
    {
      _lines.push_back(line.substr(text + 2));
    }
    else
    {
      _malformed.push_back(line);
    }
  }
}
