// SPDX-License-Identifier: Apache-2.0
/*
 * Replaces the global operator new and delete of the test program, so that
 * an allocation chosen by index throws std::bad_alloc.
 */
#include "AllocationFaults.hh"

#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using travine::test::AllocationFaults;

namespace
{
  /// \brief Whether the calling thread's allocations are counted.
  thread_local bool tArmed = false;

  /// \brief Whether the calling thread is inside operator new's own
  /// bookkeeping, which must not count itself.
  thread_local bool tInside = false;

  /// \brief Allocations counted since the thread was armed.
  thread_local std::size_t tCounted = 0;

  /// \brief Allocations inside Ignition Common since it was armed.
  thread_local std::size_t tConsole = 0;

  /// \brief Index of the counted allocation that fails.
  thread_local std::size_t tFailAt = 0;

  /// \brief Address ranges of the executable code of Ignition Common.
  using Ranges = std::vector<std::pair<std::uintptr_t, std::uintptr_t>>;

  /// \brief Find the code of every loaded library whose file name names
  /// Ignition Common.
  /// \return Its address ranges.
  Ranges ConsoleCode()
  {
    Ranges ranges;
    dl_iterate_phdr(
        [](dl_phdr_info *_info, std::size_t, void *_ranges) {
          if (_info->dlpi_name == nullptr ||
              std::strstr(_info->dlpi_name, "libignition-common") == nullptr)
          {
            return 0;
          }
          for (int i = 0; i < _info->dlpi_phnum; ++i)
          {
            const ElfW(Phdr) &segment = _info->dlpi_phdr[i];
            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
            {
              const std::uintptr_t start = _info->dlpi_addr + segment.p_vaddr;
              static_cast<Ranges *>(_ranges)->emplace_back(
                  start, start + segment.p_memsz);
            }
          }
          return 0;
        },
        &ranges);
    return ranges;
  }

  /// \brief The code ranges of Ignition Common, found before the first
  /// armed call so that the search itself is never counted.
  const Ranges &Console()
  {
    static const Ranges ranges = ConsoleCode();
    return ranges;
  }

  /// \brief Tell whether the current allocation is made from inside
  /// Ignition Common, by walking the stack. The unwinder does not
  /// allocate.
  /// \return True when a frame of the stack lies in its code.
  bool InConsole()
  {
    bool found = false;
    _Unwind_Backtrace(
        [](_Unwind_Context *_context, void *_found) -> _Unwind_Reason_Code {
          const std::uintptr_t ip = _Unwind_GetIP(_context);
          for (const auto &range : Console())
          {
            if (ip > range.first && ip <= range.second)
            {
              *static_cast<bool *>(_found) = true;
              return _URC_END_OF_STACK;
            }
          }
          return _URC_NO_REASON;
        },
        &found);
    return found;
  }

  /// \brief Count an allocation of the calling thread, and throw when it
  /// is the one that must fail.
  void Count()
  {
    if (!tArmed || tInside)
    {
      return;
    }
    tInside = true;
    const bool console = InConsole();
    tInside = false;
    if (console)
    {
      ++tConsole;
    }
    else if (tCounted++ == tFailAt)
    {
      throw AllocationFaults::Injected();
    }
  }
}  // namespace

//////////////////////////////////////////////////
void *operator new(std::size_t _size)
{
  Count();
  if (void *memory = std::malloc(_size == 0 ? 1 : _size))
  {
    return memory;
  }
  throw std::bad_alloc();
}

//////////////////////////////////////////////////
void operator delete(void *_memory) noexcept
{
  std::free(_memory);
}

//////////////////////////////////////////////////
void operator delete(void *_memory, std::size_t) noexcept
{
  std::free(_memory);
}

//////////////////////////////////////////////////
const char *AllocationFaults::Injected::what() const noexcept
{
  return "injected allocation failure";
}

//////////////////////////////////////////////////
bool AllocationFaults::Active()
{
  // A direct call, not a new-expression, so that it cannot be elided.
  const auto allocate = [] {
    void *volatile memory = ::operator new(1);
    ::operator delete(memory);
  };
  return Run(allocate, 0).injected;
}

//////////////////////////////////////////////////
AllocationFaults::Attempt AllocationFaults::Run(
    const std::function<void()> &_call, std::size_t _failAt)
{
  Console();
  Attempt attempt;
  tCounted = 0;
  tConsole = 0;
  tFailAt = _failAt;
  tArmed = true;
  try
  {
    _call();
  }
  catch (const Injected &)
  {
    attempt.injected = true;
  }
  catch (const std::exception &_other)
  {
    tArmed = false;
    attempt.other = _other.what();
  }
  catch (...)
  {
    tArmed = false;
    attempt.other = "an exception of no standard type";
  }
  tArmed = false;
  attempt.counted = tCounted;
  attempt.console = tConsole;
  return attempt;
}
