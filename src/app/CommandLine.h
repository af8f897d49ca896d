#pragma once
// Parsing of the program's flags and the dispatch of its tool subcommands.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "app/Tools.h"

namespace app {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool mouse = false;            // the mouse stays a mouse, not finger 0
    bool fullScreen = false;
    int width = 1280, height = 720;  // the window at start
    int frames = -1;               // -1: until quit
    float dt = 1.0f / 60.0f;       // headless frame duration
    int fps = 60;                  // frame cap in a window; 0: uncapped
    std::string scene;             // empty: the start-up scene
    std::string dataDir;
    std::string screenshot;
    std::string lang;              // "zh" or "en": stored as the language before start
    bool debugKeys = false;        // Delete erases every stored setting; Q hurts every creature
    // A tool subcommand ("world ...", "geocheck ...") runs instead of the game.
    ToolMain tool;
    int toolArgc = 0;
    char** toolArgv = nullptr;
};

// The whole text as one number of T.
template <class T>
bool ParseNumber(const char* text, T& out) {
    auto end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}

// A frame duration: a finite number of seconds above zero.
inline bool ParseSeconds(const char* text, float& out) {
    float v = 0;
    if (!ParseNumber(text, v) || !(v > 0) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
const char* Usage();

}  // namespace app
