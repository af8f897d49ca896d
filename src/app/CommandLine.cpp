/*
 * Turns the program's arguments into a CommandLine, either by handing them to a tool or by reading
 * options from left to right. ParseCommandLine stops at the first argument it can't accept,
 * explains it in error and returns false; options already read stay in out. A repeated option
 * overrides its earlier value.
 */
#include "app/CommandLine.h"

namespace app {
namespace {
// Splits at the first x, so 1280x720 gives 1280 and 720. Both sides must lie within 64 to 16384
// inclusive, and width and height are written only once everything has passed. The text must not
// be null.
bool ParseSize(const char* text, int& width, int& height) {
    std::string s = text;
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(s.substr(0, x).c_str(), w) || !ParseNumber(s.substr(x + 1).c_str(), h)) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}
}  // namespace

// The list is kept by hand, so a new option in ParseCommandLine has to be added here too.
const char* Usage() {
    return "usage: blockworld [--headless] [--frames N] [--dt S] [--scene NAME] [--data-dir DIR]\n"
           "                  [--screenshot FILE] [--mouse] [--lang zh|en] [--debug-keys]\n"
           "                  [--fps N] [--size WxH] [--fullscreen]\n"
           "       blockworld <tool> ...   tools: world, geocheck\n";
}

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
    // A tool is recognised only as the first argument and receives the rest unchecked. Its own
    // name becomes toolArgv[0], so three arguments in argc leave toolArgc at 2.
    if (argc > 1) {
        if (auto tool = FindTool(argv[1])) {
            out.tool = tool;
            out.toolArgc = argc - 1;
            out.toolArgv = argv + 1;
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value so that the loop doesn't read it as an option. The next argument
        // is taken whatever it looks like: --scene --mouse names a scene "--mouse".
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--mouse") {
            out.mouse = true;
        } else if (a == "--debug-keys") {
            out.debugKeys = true;
        } else if (a == "--lang") {
            // The value test comes first because v is still null when it fails. This message then
            // replaces the general one.
            if (!value(v) || (std::string(v) != "zh" && std::string(v) != "en")) {
                error = "--lang takes zh or en";
                return false;
            }
            out.lang = v;
        } else if (a == "--fullscreen") {
            out.fullScreen = true;
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, out.width, out.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels, e.g. 1280x720";
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad argument after --help still fails.
            out.help = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, out.frames) || out.frames < 0) {
                error = "--frames takes a whole number";
                return false;
            }
        } else if (a == "--dt") {
            if (!value(v) || !ParseSeconds(v, out.dt)) {
                error = "--dt takes a positive number of seconds";
                return false;
            }
        } else if (a == "--fps") {
            if (!value(v) || !ParseNumber(v, out.fps) || out.fps < 0) {
                error = "--fps takes a whole number (0: uncapped)";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(v)) return false;
            out.scene = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else {
            error = "unknown argument " + a;
            return false;
        }
    }
    return true;
}

}  // namespace app
