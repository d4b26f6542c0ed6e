// SPDX-License-Identifier: Apache-2.0
/*
 * libFuzzer target: reads its input as a sequence of registry operations,
 * two bytes each, runs them on an emptied registry and on the reference
 * model, and aborts on the first answer that differs.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <ignition/common/Console.hh>

#include "support/ModelCheck.hh"

using travine::test::ModelCheck;
using travine::test::Operation;
using travine::test::StepResult;

//////////////////////////////////////////////////
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Lines are checked by the random tests; here the console only costs.
  ignition::common::Console::SetVerbosity(0);
  return 0;
}

//////////////////////////////////////////////////
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *_data,
                                      std::size_t _size)
{
  static ModelCheck check(ModelCheck::EdgeCaseNames());
  static const std::size_t names = ModelCheck::EdgeCaseNames().size();

  check.Reset();
  for (std::size_t i = 0; i + 1 < _size; i += 2)
  {
    const Operation op = ModelCheck::Decode(_data[i], _data[i + 1], names);
    const StepResult result = check.Run(op);
    if (!result.mismatch.empty())
    {
      std::fprintf(stderr, "step %zu, %s: %s\n", i / 2,
                   check.Describe(op).c_str(), result.mismatch.c_str());
      std::abort();
    }
  }
  return 0;
}
