// SPDX-License-Identifier: Apache-2.0
/*
 * A consumer that includes the simulator's headers before the registry's.
 * ECMSingleton_TEST.cc includes them the other way round; both orders must
 * compile, and the classes named by the registry must be the simulator's.
 */
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gtest/gtest.h>

#include <type_traits>

using travine::plugins::gazebo::ECMSingleton;

static_assert(std::is_same_v<ignition::gazebo::v5::EntityComponentManager *,
                             decltype(ECMSingleton::Instance().getECM())>,
              "getECM hands out the simulator's own class");
static_assert(
    std::is_same_v<ignition::gazebo::v5::EventManager *,
                   decltype(ECMSingleton::Instance().getEventManager())>,
    "getEventManager hands out the simulator's own class");

//////////////////////////////////////////////////
TEST(IncludeOrder, ManagersRoundTripThroughTheRegistry)
{
  ignition::gazebo::EntityComponentManager ecm;
  ignition::gazebo::EventManager events;
  ecm.id = 7;
  events.id = 8;

  ECMSingleton &registry = ECMSingleton::Instance();
  ASSERT_TRUE(registry.storePtrs(&ecm, &events, "round trip"));
  EXPECT_EQ(registry.getECM("round trip")->id, 7);
  EXPECT_EQ(registry.getEventManager("round trip")->id, 8);
  registry.clean("round trip");
}
