/*
 * One plugin module of the demo.
 */
#include "PluginModule.hh"

#include <dlfcn.h>

#include <stdexcept>

using travine::demo::PluginModule;

//////////////////////////////////////////////////
PluginModule::PluginModule(const std::string &_path)
  : path(_path), handle(dlopen(_path.c_str(), RTLD_LAZY | RTLD_LOCAL))
{
  if (this->handle == nullptr)
  {
    // dlerror() reports the failure of the dlopen just made; it is read here, before any later
    // loader call can replace the message.
    throw std::runtime_error(std::string("cannot load ") + dlerror());
  }
}

//////////////////////////////////////////////////
PluginModule::~PluginModule()
{
  // The handle is never null here, since the constructor throws instead; entry points taken from
  // this module may stop working once it is closed.
  dlclose(this->handle);
}

//////////////////////////////////////////////////
DemoEntryPoint PluginModule::EntryPoint(const std::string &_name) const
{
  void *symbol = dlsym(this->handle, _name.c_str());
  if (symbol == nullptr)
  {
    throw std::runtime_error(this->path + " has no entry point " + _name);
  }
  // Nothing checks the symbol's type; it is taken to have DemoEntryPoint's signature.
  return reinterpret_cast<DemoEntryPoint>(symbol);
}

//////////////////////////////////////////////////
const std::string &PluginModule::Path() const
{
  return this->path;
}
