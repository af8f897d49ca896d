#pragma once
// Parsing of the program's flags and the dispatch of its tool subcommands.
#include <functional>
#include <optional>
#include <string>

namespace app {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool mouse = false;            // the mouse stays a mouse, not finger 0
    int frames = -1;               // -1: until quit
    float dt = 1.0f / 60.0f;       // headless frame duration
    std::string scene;             // empty: the start-up scene
    std::string dataDir;
    std::string screenshot;
    // A tool subcommand ("world ...", "geocheck ...") runs instead of the game.
    std::function<int(int, char**)> tool;
    int toolArgc = 0;
    char** toolArgv = nullptr;
};

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
const char* Usage();

}  // namespace app
