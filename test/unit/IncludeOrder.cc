// SPDX-License-Identifier: Apache-2.0
/*
 * A consumer that includes the simulator's headers before the registry's.
 * ECMSingleton_TEST.cc includes them the other way round; both orders must
 * compile without a warning, and the classes named by the registry must be
 * the ones the simulator's headers define. Compiled with the tests; a
 * failure here fails their build.
 */
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <type_traits>

using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Whether a class is defined at this point of the translation
  /// unit, not only declared.
  template<typename T, typename = void>
  struct IsDefined : std::false_type
  {
  };

  /// \brief A class whose size is known is defined.
  template<typename T>
  struct IsDefined<T, std::void_t<decltype(sizeof(T))>> : std::true_type
  {
  };

  /// \brief The class that a pointer type points to.
  template<typename Pointer>
  using Pointee = std::remove_pointer_t<Pointer>;

  // A registry header that declared its own classes, in a namespace other
  // than the simulator's, would hand out classes that stay undefined here.
  static_assert(
      IsDefined<Pointee<decltype(ECMSingleton::Instance().getECM())>>::value,
      "getECM hands out the class that the simulator defines");
  static_assert(
      IsDefined<
          Pointee<decltype(ECMSingleton::Instance().getEventManager())>>::value,
      "getEventManager hands out the class that the simulator defines");
}  // namespace
