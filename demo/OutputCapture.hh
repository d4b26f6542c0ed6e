/*
 * Collects what the process writes to its standard output and standard
 * error while a plugin runs.
 */
#ifndef DEMO_OUTPUTCAPTURE_HH_
#define DEMO_OUTPUTCAPTURE_HH_

#include <cstdio>
#include <string>
#include <vector>

namespace travine
{
  namespace demo
  {
    /// \brief Sends file descriptors 1 and 2 into one temporary file while
    /// it lives, so that the console lines of Ignition Common (written to
    /// the descriptors, not through std::cout or std::cerr) are caught
    /// together with the plugins' own lines, in the order they were
    /// written.
    class OutputCapture
    {
    public:
      /// \brief Flush both streams and start collecting.
      OutputCapture();

      /// \brief Put both descriptors back, if Finish() has not.
      ~OutputCapture();

      /// \brief Not copied: it owns the saved descriptors.
      OutputCapture(const OutputCapture &) = delete;

      /// \brief Not copied: it owns the saved descriptors.
      /// \return Never defined.
      OutputCapture &operator=(const OutputCapture &) = delete;

      /// \brief Stop collecting and put both descriptors back.
      /// \return The lines written meanwhile, without their newlines.
      std::vector<std::string> Finish();

    private:
      /// \brief Flush both streams and put the saved descriptors back.
      void Restore();

      /// \brief The temporary file that both descriptors write into.
      std::FILE *file;

      /// \brief Saved standard output, or -1 once restored.
      int savedOut;

      /// \brief Saved standard error, or -1 once restored.
      int savedErr;
    };
  }  // namespace demo
}  // namespace travine

#endif
