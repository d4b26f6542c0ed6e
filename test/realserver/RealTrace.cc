// SPDX-License-Identifier: Apache-2.0
/*
 * Runs the trace scenario in Ignition Gazebo 5's real server, writing the
 * trace to the file its one argument names.
 *   real_trace <trace file>
 */
#include <iostream>
#include <string>

#include <ignition/common/Util.hh>
#include <ignition/gazebo/Server.hh>
#include <ignition/gazebo/ServerConfig.hh>

#include "support/RealServerHost.hh"
#include "support/TraceScenario.hh"

namespace
{
  /// \brief The scenario's SDF document: every world with its tracing
  /// systems.
  /// \return The document.
  std::string ScenarioSdf()
  {
    std::string sdf = R"(<?xml version="1.0"?><sdf version="1.6">)";
    for (const char *world : travine::test::kTraceWorlds)
    {
      sdf += std::string("<world name=\"") + world + "\">";
      for (const char *label : travine::test::kTraceLabels)
      {
        sdf += std::string("<plugin filename=\"") +
               travine::test::kTraceLibrary + "\" name=\"" +
               travine::test::kTracePlugin + "\"><label>" + label +
               "</label></plugin>";
      }
      sdf += "</world>";
    }
    return sdf + "</sdf>";
  }
}  // namespace

int main(int _argc, char **_argv)
{
  if (_argc != 2)
  {
    std::cerr << "usage: real_trace <trace file>" << std::endl;
    return 2;
  }
  travine::test::PrepareProcess();
  ignition::common::setenv("ECMSINGLETON_TRACE_FILE", _argv[1]);
  ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH", TRACE_SYSTEM_DIR);
  ignition::gazebo::ServerConfig config;
  config.SetSdfString(ScenarioSdf());
  ignition::gazebo::Server server(config);
  return server.Run(true, travine::test::kTraceSteps, false) ? 0 : 1;
}
