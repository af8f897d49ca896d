/*
 * Hands the arguments after the tool's name to RunWorldCommand.
 */
#include "app/WorldTool.h"

#include <iostream>
#include <string>
#include <vector>

#include "world/WorldCommands.h"

int RunWorldTool(int argc, char** argv) {
    // With argc 0 the range stays empty rather than reversed.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunWorldCommand(args, std::cout, std::cerr);
}
