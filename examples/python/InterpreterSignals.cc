// SPDX-License-Identifier: Apache-2.0
#include "InterpreterSignals.hh"

#include <cerrno>
#include <system_error>

//////////////////////////////////////////////////
example::InterpreterSignals::InterpreterSignals()
{
  if (sigaction(SIGINT, nullptr, &this->interrupt) != 0 ||
      sigaction(SIGTERM, nullptr, &this->terminate) != 0)
  {
    // The member's destructor restores the mask.
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
}

//////////////////////////////////////////////////
example::InterpreterSignals::~InterpreterSignals()
{
  // Both calls only fail for an invalid signal, which these are not; the
  // member then restores the mask.
  sigaction(SIGINT, &this->interrupt, nullptr);
  sigaction(SIGTERM, &this->terminate, nullptr);
}
