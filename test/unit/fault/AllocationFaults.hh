// SPDX-License-Identifier: Apache-2.0
/*
 * Makes the program's global operator new fail on a chosen allocation.
 */
#ifndef TEST_UNIT_FAULT_ALLOCATIONFAULTS_HH_
#define TEST_UNIT_FAULT_ALLOCATIONFAULTS_HH_

#include <cstddef>
#include <functional>
#include <new>
#include <string>

namespace travine
{
  namespace test
  {
    /// \brief Counts the allocations that a call makes on the calling
    /// thread and makes one of them throw. The program that links this
    /// file replaces the global operator new and delete.
    ///
    /// Only allocations made outside Ignition Common count and can fail.
    /// That library handles an exception inside its console in several
    /// ways, one of them a noexcept frame that ends the process, so a
    /// failure there is not something a caller of the registry could ever
    /// see; its allocations are counted apart.
    class AllocationFaults
    {
    public:
      /// \brief The exception an injected failure throws: a
      /// std::bad_alloc that no other code throws, so that a test can tell
      /// it reached the caller unchanged.
      class Injected : public std::bad_alloc
      {
      public:
        /// \brief Say what it is.
        /// \return "injected allocation failure".
        const char *what() const noexcept override;
      };

      /// \brief What one call did.
      struct Attempt
      {
        /// \brief Whether the call threw the injected exception.
        bool injected = false;

        /// \brief what() of any other exception the call threw, or empty.
        std::string other;

        /// \brief Allocations made outside Ignition Common, the failed one
        /// included.
        std::size_t counted = 0;

        /// \brief Allocations made inside Ignition Common's console.
        std::size_t console = 0;
      };

      /// \brief Tell whether this program's operator new is in charge. A
      /// tool may replace it with its own: valgrind does, unless it runs
      /// with --soname-synonyms=somalloc=nouserintercepts.
      /// \return True when an allocation can be made to fail.
      static bool Active();

      /// \brief Run a call on the calling thread, counting its
      /// allocations and failing one of them.
      /// \param[in] _call What to run.
      /// \param[in] _failAt Index, among the counted allocations, of the
      /// one that throws Injected; an index the call does not reach lets
      /// it run to its end.
      /// \return What the call did.
      static Attempt Run(const std::function<void()> &_call,
                         std::size_t _failAt);
    };
  }  // namespace test
}  // namespace travine

#endif
