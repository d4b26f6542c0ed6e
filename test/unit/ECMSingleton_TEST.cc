// SPDX-License-Identifier: Apache-2.0
/*
 * Answers and console lines of the registry, one thread: refused stores,
 * the first registration winning, store, clean and store again, names as
 * bytes, control bytes of names escaped in console lines, and clean of a
 * missing name and of all.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

#include "support/ConsoleCapture.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;
using travine::plugins::gazebo::ECMSingleton;
using travine::test::CaptureConsole;
using travine::test::ConsoleLines;

using Lines = std::vector<std::string>;

/// \brief The process's registry, emptied around every test, and the
/// console lines of the calls under test.
class ECMSingletonTest : public testing::Test
{
protected:
  // The registry is one instance for the whole process, so each test begins by emptying it with
  // clean(""), which removes every stored world without writing a console line.
  void SetUp() override
  {
    this->registry.clean("");
  }

  // Emptying again afterwards keeps a failed test's worlds out of the next test, since every test
  // shares the same registry instance.
  void TearDown() override
  {
    this->registry.clean("");
  }

  /// \brief Run calls and return the console lines they wrote, none of
  /// them torn.
  ConsoleLines Logged(const std::function<void()> &_calls)
  {
    // CaptureConsole runs the calls and sorts what they wrote into error lines, debug lines and
    // malformed lines; any malformed line means two writes were interleaved.
    ConsoleLines lines = CaptureConsole(_calls);
    EXPECT_THAT(lines.malformed, IsEmpty());
    return lines;
  }

  /// \brief Run calls and expect exactly these error lines and no debug
  /// line.
  void ExpectErrors(const std::function<void()> &_calls, const Lines &_err)
  {
    // The comparison is exact and ordered, so an extra, missing or reordered error line fails the
    // test.
    const ConsoleLines lines = this->Logged(_calls);
    EXPECT_EQ(lines.err, _err);
    EXPECT_THAT(lines.dbg, IsEmpty());
  }

  // The registry stores only the managers' addresses, and lookups are compared against these
  // members by pointer; the members live as long as the fixture.
  ECMSingleton &registry = ECMSingleton::Instance();
  EntityComponentManager ecmA, ecmB;
  EventManager eventsA, eventsB;
};

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, EmptyRegistryAnswersNoWithOneLineEach)
{
  // On an empty registry, hasWorld, worldNames and a clean of all write nothing to the console.
  this->ExpectErrors(
      [&] {
        EXPECT_FALSE(this->registry.hasWorld(""));
        EXPECT_FALSE(this->registry.hasWorld("w"));
        EXPECT_THAT(this->registry.worldNames(), IsEmpty());
        this->registry.clean("");
      },
      {});

  const ConsoleLines lines = this->Logged([&] {
    // valid() reports a missing world on the debug stream, not the error stream; for the empty
    // name the line has two spaces, "World  not found".
    EXPECT_FALSE(this->registry.valid(""));
    EXPECT_FALSE(this->registry.valid("w"));
  });
  EXPECT_THAT(lines.dbg, ElementsAre("World  not found", "World w not found"));
  EXPECT_THAT(lines.err, IsEmpty());

  // Each failed getter or clean of a named world writes one error line, so five calls give five
  // lines, in call order.
  this->ExpectErrors(
      [&] {
        EXPECT_EQ(this->registry.getECM(""), nullptr);
        EXPECT_EQ(this->registry.getEventManager(""), nullptr);
        EXPECT_EQ(this->registry.getECM("w"), nullptr);
        EXPECT_EQ(this->registry.getEventManager("w"), nullptr);
        this->registry.clean("w");
      },
      {"Resources of world  not found", "Resources of world  not found",
       "Resources of world w not found", "Resources of world w not found",
       "Resources of world w not found"});
}

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, StoredWorldIsFoundWithoutLines)
{
  this->ExpectErrors(
      [&] {
        // With exactly one world stored, the empty name and the no-argument forms resolve to that
        // world.
        ASSERT_TRUE(this->registry.storePtrs(&this->ecmA, &this->eventsA, "w"));
        EXPECT_TRUE(this->registry.hasWorld("w"));
        EXPECT_TRUE(this->registry.hasWorld(""));
        EXPECT_TRUE(this->registry.hasWorld());
        EXPECT_TRUE(this->registry.valid("w"));
        EXPECT_TRUE(this->registry.valid(""));
        EXPECT_TRUE(this->registry.valid());
        EXPECT_EQ(this->registry.getECM("w"), &this->ecmA);
        EXPECT_EQ(this->registry.getEventManager("w"), &this->eventsA);
        EXPECT_THAT(this->registry.worldNames(), ElementsAre("w"));
        // Names compare byte for byte: another case is another world.
        EXPECT_FALSE(this->registry.hasWorld("W"));
      },
      {});
  // The miss on "W" is logged as an error, while the hasWorld("W") call above it wrote nothing.
  this->ExpectErrors([&] { EXPECT_EQ(this->registry.getECM("W"), nullptr); },
                     {"Resources of world W not found"});
}

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, EmptyNameLookupMeansTheOnlyWorld)
{
  // One stored world: the default argument of getECM and getEventManager finds it without naming
  // it.
  ASSERT_TRUE(this->registry.storePtrs(&this->ecmA, &this->eventsA, "a"));
  this->ExpectErrors(
      [&] {
        EXPECT_EQ(this->registry.getECM(), &this->ecmA);
        EXPECT_EQ(this->registry.getEventManager(), &this->eventsA);
      },
      {});

  // With two worlds, the empty name no longer picks one: the getters return null and log, although
  // valid("") still answers true.
  ASSERT_TRUE(this->registry.storePtrs(&this->ecmB, &this->eventsB, "b"));
  this->ExpectErrors(
      [&] {
        EXPECT_TRUE(this->registry.valid(""));
        EXPECT_EQ(this->registry.getECM(""), nullptr);
        EXPECT_EQ(this->registry.getEventManager(""), nullptr);
      },
      {"Resources of world  not found", "Resources of world  not found"});
}

//////////////////////////////////////////////////
/// \brief A store that must be refused, and the line it must leave.
struct RefusedStore
{
  // True passes the fixture's manager address; false passes nullptr.
  bool ecm;
  bool eventMgr;
  std::string name;
  std::string line;
};

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, RefusedStoreLogsOneLineAndStoresNothing)
{
  const std::string nullPtr =
      "The pointer to the ECM or EventManager is not valid";
  // The pointer check comes first: an empty name with a null pointer still gets the pointer line,
  // and only valid pointers with an empty name reach the name line.
  const std::vector<RefusedStore> cases = {
      {false, true, "w", nullPtr},  {true, false, "w", nullPtr},
      {false, false, "w", nullPtr}, {false, true, "", nullPtr},
      {true, false, "", nullPtr},   {true, true, "", "The world name is empty"},
  };
  for (const RefusedStore &c : cases)
  {
    // std::to_string of a bool prints 1 or 0, so a failure names the case as, for example, "name
    // '', ecm 1, eventMgr 0".
    SCOPED_TRACE("name '" + c.name + "', ecm " + std::to_string(c.ecm) +
                 ", eventMgr " + std::to_string(c.eventMgr));
    this->ExpectErrors(
        [&] {
          EXPECT_FALSE(this->registry.storePtrs(
              c.ecm ? &this->ecmA : nullptr,
              c.eventMgr ? &this->eventsA : nullptr, c.name));
        },
        {c.line});
    // With one world stored, hasWorld("") would answer true, so false here shows the refused store
    // left the registry empty.
    EXPECT_FALSE(this->registry.hasWorld(""));
  }
}

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, FirstRegistrationWinsUntilCleaned)
{
  ASSERT_TRUE(this->registry.storePtrs(&this->ecmA, &this->eventsA, "w"));
  this->ExpectErrors(
      [&] {
        // The second store under the same name is refused even with different managers, and the
        // first pointers stay in place.
        EXPECT_FALSE(
            this->registry.storePtrs(&this->ecmB, &this->eventsB, "w"));
      },
      {"Resources of world w have been already stored"});
  EXPECT_EQ(this->registry.getECM("w"), &this->ecmA);
  EXPECT_EQ(this->registry.getEventManager("w"), &this->eventsA);
  EXPECT_THAT(this->registry.worldNames(), ElementsAre("w"));

  // Only a clean frees the name, after which another pair of managers can be stored under it.
  this->registry.clean("w");
  EXPECT_FALSE(this->registry.hasWorld("w"));
  ASSERT_TRUE(this->registry.storePtrs(&this->ecmB, &this->eventsB, "w"));
  EXPECT_EQ(this->registry.getECM("w"), &this->ecmB);
  EXPECT_EQ(this->registry.getEventManager("w"), &this->eventsB);
}

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, CleanRemovesOneOrAll)
{
  const Lines names = {"a", "b", "c"};
  for (const std::string &name : names)
  {
    // One pair of managers may be stored under several names; the registry keys by name alone.
    ASSERT_TRUE(this->registry.storePtrs(&this->ecmA, &this->eventsA, name));
  }

  this->ExpectErrors([&] { this->registry.clean("missing"); },
                     {"Resources of world missing not found"});
  EXPECT_THAT(this->registry.worldNames(), UnorderedElementsAreArray(names));

  this->ExpectErrors(
      [&] {
        // The first clean of "b" is silent and the second logs a miss, hence exactly one line.
        this->registry.clean("b");
        this->registry.clean("b");
      },
      {"Resources of world b not found"});
  EXPECT_THAT(this->registry.worldNames(),
              UnorderedElementsAreArray(Lines{"a", "c"}));

  this->ExpectErrors([&] { this->registry.clean(""); }, {});
  EXPECT_FALSE(this->registry.hasWorld(""));
  EXPECT_THAT(this->registry.worldNames(), IsEmpty());
}

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, NamesAreBytes)
{
  // The names differ only in case, embedded NULs, bytes that are not valid UTF-8, or length
  // (100000 against 99999 'x'), and each must be a separate world.
  const Lines names = {
      "world",
      "World",
      "WORLD",
      std::string("a\0b", 3),
      "a",
      std::string("\0", 1),
      " ",
      "\xff\xfe not UTF-8 \xc3",
      "w\xc3\xa9rld",
      std::string(100000, 'x'),
      std::string(99999, 'x'),
  };
  // Both vectors are sized once, so the element addresses stay fixed while they are stored, and
  // each name maps to its own pair.
  std::vector<EntityComponentManager> ecms(names.size());
  std::vector<EventManager> events(names.size());
  this->ExpectErrors(
      [&] {
        for (std::size_t i = 0; i < names.size(); ++i)
        {
          EXPECT_TRUE(this->registry.storePtrs(&ecms[i], &events[i], names[i]))
              << i;
        }
        EXPECT_THAT(this->registry.worldNames(),
                    UnorderedElementsAreArray(names));
        for (std::size_t i = 0; i < names.size(); ++i)
        {
          EXPECT_EQ(this->registry.getECM(names[i]), &ecms[i]) << i;
          EXPECT_EQ(this->registry.getEventManager(names[i]), &events[i]) << i;
        }
      },
      {});
}

//////////////////////////////////////////////////
/// \brief A world name and how a console line shows it.
struct ShownName
{
  /// \brief The name as stored.
  std::string name;

  /// \brief The name as a console line shows it.
  std::string shown;
};

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, ConsoleLinesShowControlBytesEscaped)
{
  // Bytes below 0x20, and 0x7f, appear as a backslash, x and two lowercase hex digits, so a
  // newline (0x0a) becomes "\x0a". Backslashes and bytes from 0x80 up, such as UTF-8, pass through
  // unchanged.
  const std::vector<ShownName> cases = {
      {"two\nlines", "two\\x0alines"},
      {"carriage\rreturn", "carriage\\x0dreturn"},
      {"\ttab", "\\x09tab"},
      {std::string("cut\0off", 7), "cut\\x00off"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash \\x0a", "back\\slash \\x0a"},
      {"w\xc3\xa9rld \xe4\xb8\x96", "w\xc3\xa9rld \xe4\xb8\x96"},
  };
  for (const ShownName &c : cases)
  {
    SCOPED_TRACE(c.shown);
    this->ExpectErrors(
        [&] {
          ASSERT_TRUE(
              this->registry.storePtrs(&this->ecmA, &this->eventsA, c.name));
          EXPECT_FALSE(
              this->registry.storePtrs(&this->ecmB, &this->eventsB, c.name));
        },
        {"Resources of world " + c.shown + " have been already stored"});
    // Only the line changes: the name is stored and found byte for byte.
    EXPECT_THAT(this->registry.worldNames(), ElementsAre(c.name));
    // After the clean, the same name is looked up, cleaned and validated again to check the
    // escaping on each miss line.
    this->registry.clean(c.name);

    this->ExpectErrors(
        [&] { EXPECT_EQ(this->registry.getECM(c.name), nullptr); },
        {"Resources of world " + c.shown + " not found"});
    this->ExpectErrors([&] { this->registry.clean(c.name); },
                       {"Resources of world " + c.shown + " not found"});
    const ConsoleLines lines =
        this->Logged([&] { EXPECT_FALSE(this->registry.valid(c.name)); });
    // valid() escapes the name on its debug line the same way the error lines do.
    EXPECT_THAT(lines.dbg, ElementsAre("World " + c.shown + " not found"));
    EXPECT_THAT(lines.err, IsEmpty());
  }
}

//////////////////////////////////////////////////
TEST_F(ECMSingletonTest, WorldNamesListsEachStoredNameOnce)
{
  Lines names;
  // A thousand distinct names share one pair of managers, which the registry accepts.
  for (int i = 0; i < 1000; ++i)
  {
    names.push_back("world" + std::to_string(i));
    ASSERT_TRUE(
        this->registry.storePtrs(&this->ecmA, &this->eventsA, names.back()));
  }
  // The expected list and the copy are both sorted, so the comparison does not depend on the order
  // worldNames returns.
  std::sort(names.begin(), names.end());

  // The list is a copy: changing the registry leaves it as it was.
  Lines copy = this->registry.worldNames();
  // Emptying the registry after taking the list shows the list is unaffected, while a fresh call
  // returns nothing.
  this->registry.clean("");
  std::sort(copy.begin(), copy.end());
  EXPECT_EQ(copy, names);
  EXPECT_THAT(this->registry.worldNames(), IsEmpty());
}
