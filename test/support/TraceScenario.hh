// SPDX-License-Identifier: Apache-2.0
/*
 * The scenario that the stand-in server and Ignition Gazebo 5 both run for
 * the trace comparison: two worlds, each with two tracing systems, run a
 * few unpaused steps, then the server is destroyed.
 */
#ifndef TEST_SUPPORT_TRACESCENARIO_HH_
#define TEST_SUPPORT_TRACESCENARIO_HH_

#include <array>
#include <cstdint>

namespace travine
{
  namespace test
  {
    /// \brief The worlds, in SDF order.
    inline constexpr std::array<const char *, 2> kTraceWorlds{"alpha", "beta"};

    /// \brief The labels of each world's tracing systems, in load order.
    inline constexpr std::array<const char *, 2> kTraceLabels{"one", "two"};

    /// \brief The steps each world runs.
    inline constexpr uint64_t kTraceSteps = 3;

    /// \brief The tracing system's library and plugin name.
    inline constexpr const char *kTraceLibrary = "libtrace_system.so";

    /// \brief The tracing system's plugin name.
    inline constexpr const char *kTracePlugin = "travine::test::TraceSystem";
  }  // namespace test
}  // namespace travine

#endif
