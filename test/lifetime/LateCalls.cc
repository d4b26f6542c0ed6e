// SPDX-License-Identifier: Apache-2.0
/*
 * A program whose static object outlives the registry and calls every
 * operation from its destructor, as a producer torn down at exit that
 * cleans its world does. Each late call must answer as an empty registry,
 * write nothing and touch no freed memory. A wrong answer exits 1 at once.
 * main() stores a world, so a destructor that ran before the registry's
 * would find it and fail too.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <cstdio>
#include <cstdlib>

#include <ignition/common/Console.hh>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::plugins::gazebo::ECMSingleton;

namespace
{
  EntityComponentManager ecm;
  EventManager events;

  /// \brief Stop the program at a wrong answer.
  /// \param[in] _ok Whether the answer was right.
  /// \param[in] _call The call that answered.
  void Expect(bool _ok, const char *_call)
  {
    if (!_ok)
    {
      std::fprintf(stderr, "late %s: wrong answer\n", _call);
      std::_Exit(1);
    }
  }

  /// \brief Built before the registry, so destroyed after it.
  class LateCaller
  {
  public:
    /// \brief Call every operation on the destroyed registry.
    ~LateCaller()
    {
      ECMSingleton &registry = ECMSingleton::Instance();
      Expect(!registry.hasWorld(""), "hasWorld(\"\")");
      Expect(!registry.hasWorld("w"), "hasWorld(\"w\")");
      Expect(!registry.valid(""), "valid(\"\")");
      Expect(!registry.valid("missing"), "valid(\"missing\")");
      Expect(registry.getECM("w") == nullptr, "getECM(\"w\")");
      Expect(registry.getEventManager("w") == nullptr,
             "getEventManager(\"w\")");
      Expect(registry.worldNames().empty(), "worldNames()");
      Expect(!registry.storePtrs(&ecm, &events, "late"), "storePtrs");
      Expect(!registry.storePtrs(nullptr, &events, ""), "refused storePtrs");
      Expect(!registry.hasWorld("late"), "hasWorld(\"late\")");
      registry.clean("w");
      registry.clean("missing");
      registry.clean("");
      std::fputs("late calls answered as an empty registry\n", stdout);
      std::fflush(stdout);
    }
  };

  LateCaller lateCaller;
}  // namespace

int main()
{
  // Every line the late calls could write would show.
  ignition::common::Console::SetVerbosity(4);
  ECMSingleton &registry = ECMSingleton::Instance();
  Expect(registry.storePtrs(&ecm, &events, "w"), "first storePtrs");
  return 0;
}
