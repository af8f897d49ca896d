#pragma once
// Runs the game's program (BLOCKWORLD_BINARY) as a child process, for tests of what the
// program does as a whole: its exit code and what it printed. A crash of the child fails one
// case instead of the test suite.
//
//   auto run = testsupport::RunProgram({"world", "gen", "--seed", "1", "--out", path}, dir);
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;  // -1 when killed by a signal
    std::string out, err;
};

// `dir` holds the captured output; in the sanitizer build any undefined behaviour stops the
// child with a non-zero exit.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    // Single quotes keep every argument one word for the shell; the tests' arguments hold none.
    auto quoted = [](const std::string& a) { return "'" + a + "'"; };
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    std::string command = "UBSAN_OPTIONS=halt_on_error=1 " + quoted(BLOCKWORLD_BINARY);
    for (const auto& a : args) command += " " + quoted(a);
    command += " > " + quoted((dir / "program-out").string()) + " 2> " + quoted((dir / "program-err").string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "program-out"), slurp(dir / "program-err")};
}

}  // namespace testsupport
