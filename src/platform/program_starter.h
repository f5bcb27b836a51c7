#pragma once
// Starting another program: the viewer hands over a program and its argument list,
// never a command line for a shell to read.

#include <memory>
#include <string>
#include <vector>

namespace vornplatform {

class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;

    // Starts `program` with exactly `arguments`, detached: the viewer neither waits for
    // it nor has to reap it. `workingFolder` empty: the viewer's own current folder.
    // Texts are as the viewer keeps file names (vorn::nameFromBytes): a kept byte reaches
    // the program as that byte. True when the program was started.
    virtual bool startProgram(const std::u16string& program,
                              const std::vector<std::u16string>& arguments,
                              const std::u16string& workingFolder) = 0;
    // Hands a file to the desktop's default application for its type.
    virtual bool openWithDefaultApp(const std::u16string& path) = 0;
};

// The starter of this system.
std::unique_ptr<ProgramStarter> makeProgramStarter();

}  // namespace vornplatform
