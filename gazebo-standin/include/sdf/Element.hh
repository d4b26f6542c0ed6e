// SPDX-License-Identifier: Apache-2.0
// Stands in for SDFormat 11's <sdf/Element.hh>, which Ignition Gazebo 5
// uses: systems receive their <plugin> element as a pointer to it.
#ifndef SDF_ELEMENT_HH_
#define SDF_ELEMENT_HH_

namespace sdf
{
  inline namespace v11
  {
    /// \brief An element of an SDF document; only declared here.
    class Element;
  }  // namespace v11
}  // namespace sdf

#endif
