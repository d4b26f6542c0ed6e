// SPDX-License-Identifier: Apache-2.0
/*
 * A plugin module opened the way the simulator opens plugins.
 */
#include "PluginModule.hh"

#include <dlfcn.h>
#include <gtest/gtest.h>

using travine::test::PluginModule;

//////////////////////////////////////////////////
PluginModule::PluginModule(const std::string &_path)
  : handle(dlopen(_path.c_str(), RTLD_LAZY | RTLD_LOCAL))
{
  // EXPECT_NE records a non-fatal failure, so a module that fails to open still yields an object:
  // its handle stays null, Symbol() then answers null, and the destructor skips dlclose.
  EXPECT_NE(this->handle, nullptr) << dlerror();
}

//////////////////////////////////////////////////
PluginModule::~PluginModule()
{
  if (this->handle != nullptr)
  {
    dlclose(this->handle);
  }
}

//////////////////////////////////////////////////
void *PluginModule::Symbol(const char *_name) const
{
  void *symbol = this->handle ? dlsym(this->handle, _name) : nullptr;
  EXPECT_NE(symbol, nullptr) << _name;
  return symbol;
}

//////////////////////////////////////////////////
void PluginModule::Keep()
{
  // With the handle cleared the destructor never calls dlclose, so the module stays mapped and
  // entry points already looked up stay callable.
  this->handle = nullptr;
}
