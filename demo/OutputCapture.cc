/*
 * Collects what the process writes to its standard output and error.
 */
#include "OutputCapture.hh"

#include <unistd.h>

#include <iostream>
#include <stdexcept>

using travine::demo::OutputCapture;

namespace
{
  /// \brief Flush the C++ and C streams, so that nothing written before a
  /// switch of descriptors lands after it.
  void FlushAll()
  {
    std::cout.flush();
    std::cerr.flush();
    // Passing nullptr flushes every open C output stream, so text buffered by printf and the like
    // is written to the current descriptor before the next dup2 redirects it.
    std::fflush(nullptr);
  }
}  // namespace

//////////////////////////////////////////////////
OutputCapture::OutputCapture()
  : file(std::tmpfile()), savedOut(-1), savedErr(-1)
{
  if (this->file == nullptr)
  {
    throw std::runtime_error("cannot create a temporary file for output");
  }
  FlushAll();
  // dup keeps the console's own descriptors alive so Restore() can reinstate them; savedOut also
  // marks whether collecting is still active.
  this->savedOut = dup(STDOUT_FILENO);
  this->savedErr = dup(STDERR_FILENO);
  // Both descriptors point at one open file, so output and error share one offset and their lines
  // interleave in the order written.
  dup2(fileno(this->file), STDOUT_FILENO);
  dup2(fileno(this->file), STDERR_FILENO);
}

//////////////////////////////////////////////////
OutputCapture::~OutputCapture()
{
  // After Finish() this does nothing, because Restore() already set savedOut to -1.
  this->Restore();
  std::fclose(this->file);
}

//////////////////////////////////////////////////
std::vector<std::string> OutputCapture::Finish()
{
  this->Restore();
  // Writes left the shared offset at the end, so reading starts over from the beginning.
  std::rewind(this->file);
  std::vector<std::string> lines;
  std::string line;
  for (int c = std::fgetc(this->file); c != EOF; c = std::fgetc(this->file))
  {
    if (c == '\n')
    {
      lines.push_back(line);
      line.clear();
    }
    else
    {
      line += static_cast<char>(c);
    }
  }
  // Keeps a final line that lacks a newline: "a\nb" gives {"a", "b"}, while "a\n" gives only
  // {"a"}.
  if (!line.empty())
  {
    lines.push_back(line);
  }
  return lines;
}

//////////////////////////////////////////////////
void OutputCapture::Restore()
{
  if (this->savedOut < 0)
  {
    return;
  }
  // Output still buffered must reach the temporary file before the console descriptors come back.
  FlushAll();
  dup2(this->savedOut, STDOUT_FILENO);
  dup2(this->savedErr, STDERR_FILENO);
  close(this->savedOut);
  close(this->savedErr);
  this->savedOut = -1;
  this->savedErr = -1;
}
