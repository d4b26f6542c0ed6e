// SPDX-License-Identifier: Apache-2.0
/*
 * Runs the trace scenario in the stand-in server, writing the trace to the
 * file its one argument names.
 *   standin_trace <trace file>
 */
#include <iostream>
#include <vector>

#include <ignition/common/Console.hh>
#include <ignition/common/Util.hh>

#include "server/Server.hh"
#include "support/TraceScenario.hh"

int main(int _argc, char **_argv)
{
  if (_argc != 2)
  {
    std::cerr << "usage: standin_trace <trace file>" << std::endl;
    return 2;
  }
  ignLogInit(TRACE_LOG_DIR, "server_console.log");
  ignition::common::setenv("ECMSINGLETON_TRACE_FILE", _argv[1]);
  ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH", TRACE_SYSTEM_DIR);
  std::vector<travine::standin::WorldElement> worlds;
  for (const char *world : travine::test::kTraceWorlds)
  {
    worlds.push_back({world, {}});
    for (const char *label : travine::test::kTraceLabels)
    {
      worlds.back().plugins.push_back({travine::test::kTraceLibrary,
                                       travine::test::kTracePlugin,
                                       {{"label", label}}});
    }
  }
  travine::standin::Server server(worlds);
  server.Run(travine::test::kTraceSteps);
  return 0;
}
