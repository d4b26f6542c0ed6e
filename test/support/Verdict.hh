// SPDX-License-Identifier: Apache-2.0
/*
 * What every path by which the real server ends a world must end with.
 */
#ifndef TEST_SUPPORT_VERDICT_HH_
#define TEST_SUPPORT_VERDICT_HH_

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ConsoleCapture.hh"
#include "support/RealServerHost.hh"

namespace travine
{
  namespace test
  {
    /// \brief Check that a world was destroyed, that the registry no longer
    /// held it once its ECM was gone, that the registry is empty and that
    /// the console received exactly the error lines expected.
    /// \param[in] _record The world.
    /// \param[in] _lines What the console received.
    /// \param[in] _errors The error lines expected.
    inline void ExpectGoneWithTheECM(
        const WorldRecord &_record, const ConsoleLines &_lines,
        const std::vector<std::string> &_errors = {})
    {
      EXPECT_TRUE(_record.ecmDestroyed);
      EXPECT_FALSE(_record.heldAtDestruction)
          << "the registry held world " << _record.name
          << " after its ECM was destroyed";
      EXPECT_THAT(
          travine::plugins::gazebo::ECMSingleton::Instance().worldNames(),
          ::testing::IsEmpty());
      EXPECT_EQ(_lines.err, _errors);
    }
  }  // namespace test
}  // namespace travine

#endif
