#pragma once
// A program starter that starts nothing and records what it was asked.

#include <string>
#include <vector>

#include "platform/program_starter.h"

namespace vornplatform {

class FakeProgramStarter final : public ProgramStarter {
  public:
    struct Start {
        std::u16string program;
        std::vector<std::u16string> arguments;
        std::u16string workingFolder;
    };

    bool startProgram(const std::u16string& program, const std::vector<std::u16string>& arguments,
                      const std::u16string& workingFolder) override {
        starts.push_back({program, arguments, workingFolder});
        return answer;
    }
    bool openWithDefaultApp(const std::u16string& path) override {
        opened.push_back(path);
        return answer;
    }

    std::vector<Start> starts;
    std::vector<std::u16string> opened;
    bool answer = true;  // what every call reports
};

}  // namespace vornplatform
