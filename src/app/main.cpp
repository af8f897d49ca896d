// The desktop program: the game window, the headless runner and the command-line tools.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/GameHost.h"

int main(int argc, char** argv) {
    app::CommandLine cmd;
    std::string error;
    if (!app::ParseCommandLine(argc, argv, cmd, error)) {
        std::fprintf(stderr, "blockworld: %s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (cmd.help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (cmd.tool) return cmd.tool(cmd.toolArgc, cmd.toolArgv);
    return app::RunGame(cmd);
}
