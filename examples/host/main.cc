// SPDX-License-Identifier: Apache-2.0
/*
 * The embedding host: runs falling_box.sdf in blocking chunks and lets the
 * binding module read the box between them.
 *
 *   embedding_host [chunks]   (10 chunks of 100 steps by default)
 *
 * SIGINT or SIGTERM stops the host after the chunk under way.
 */
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include <ignition/common/Console.hh>
#include <ignition/common/Filesystem.hh>
#include <ignition/common/Util.hh>

#include "FallingBoxHost.hh"

namespace
{
  /// \brief Set once SIGINT or SIGTERM came.
  std::atomic<bool> interrupted{false};
}  // namespace

int main(int _argc, char **_argv)
{
  // SIGINT and SIGTERM are blocked in every thread, the server's included,
  // and taken by a thread of the host's own, which sets a flag the host
  // reads between chunks: no code runs inside a signal handler, where it
  // could interrupt any thread in an allocation or a lock.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread([stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    interrupted = true;
  }).detach();

  const unsigned int chunks =
      _argc > 1 ? static_cast<unsigned int>(std::stoul(_argv[1])) : 10;

  // A process that runs a server keeps its transport on this machine, in a
  // partition of its own, and its console log in a folder it names.
  std::string home;
  if (!ignition::common::env("HOME", home) ||
      !ignition::common::isDirectory(home))
  {
    std::cerr << "embedding_host: HOME must name a folder" << std::endl;
    return 1;
  }
  ignition::common::setenv("IGN_IP", "127.0.0.1");
  ignition::common::setenv("IGN_PARTITION",
                           "embedding-host-" + std::to_string(getpid()));
  ignLogInit(ignition::common::joinPaths(ignition::common::cwd(), "log"),
             "server_console.log");
  // The provider, where the registry's package found it.
  ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH", HOST_PROVIDER_DIR);

  try
  {
    example::FallingBoxHost host(HOST_BINDING_LIBRARY);
    return host.Run(HOST_WORLD_FILE, "falling_box", chunks, 100, interrupted,
                    std::cout)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
  }
  catch (const std::exception &_e)
  {
    std::cerr << "embedding_host: " << _e.what() << std::endl;
    return EXIT_FAILURE;
  }
}
