// SPDX-License-Identifier: Apache-2.0
/*
 * The state of a world's models as its environment created them, recorded
 * once and put back by a reset in place.
 */
#ifndef EXAMPLES_PYTHON_WORLDSNAPSHOT_HH_
#define EXAMPLES_PYTHON_WORLDSNAPSHOT_HH_

#include <memory>

#include <ignition/gazebo/EntityComponentManager.hh>

namespace example
{
  class WorldSnapshotPrivate;

  /// \brief The poses of a world's top-level models, its joints' positions
  /// and velocities, and which models there were.
  class WorldSnapshot
  {
  public:
    /// \brief An empty snapshot: Recorded() is false.
    WorldSnapshot();

    /// \brief Free the record.
    ~WorldSnapshot();

    WorldSnapshot(const WorldSnapshot &) = delete;
    WorldSnapshot &operator=(const WorldSnapshot &) = delete;

    /// \brief Whether Record() ran.
    /// \return True once recorded.
    bool Recorded() const;

    /// \brief Record the world, after the physics system has filled its
    /// joints' state.
    /// \param[in] _ecm The world's manager.
    void Record(const ignition::gazebo::EntityComponentManager &_ecm);

    /// \brief Give every recorded model and joint the commands that put it
    /// back as recorded, at rest, and ask for the removal of every
    /// top-level model created since. The physics system applies them in
    /// the next iteration, paused or not.
    /// \param[in] _ecm The world's manager.
    void Restore(ignition::gazebo::EntityComponentManager &_ecm) const;

    /// \brief Remove every command component that the physics system reads,
    /// so that none acts again: a pose command would act once more, a
    /// zeroed velocity command would hold its model still.
    /// \param[in] _ecm The world's manager.
    static void RemoveCommands(ignition::gazebo::EntityComponentManager &_ecm);

  private:
    /// \brief The record; null until Record().
    std::unique_ptr<WorldSnapshotPrivate> dataPtr;
  };
}  // namespace example

#endif
