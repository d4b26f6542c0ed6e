// SPDX-License-Identifier: Apache-2.0
/*
 * Prints the stack of a test process that crashes, also while a test
 * captures its console.
 */
#ifndef TEST_SUPPORT_CRASHREPORT_HH_
#define TEST_SUPPORT_CRASHREPORT_HH_

namespace travine
{
  namespace test
  {
    /// \brief From now on, when the process crashes (SIGSEGV, SIGBUS,
    /// SIGFPE, SIGILL or SIGABRT), write the signal and the crashing
    /// thread's stack to stderr as it is now, so that a console capture
    /// under way does not swallow them, then die of the signal as before.
    /// Call it once, before any thread starts.
    void ReportCrashes();
  }  // namespace test
}  // namespace travine

#endif
