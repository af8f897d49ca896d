#pragma once
// The tool subcommands of the program, by name.
#include <functional>
#include <string>

namespace app {

using ToolMain = std::function<int(int, char**)>;
// Empty when no tool has this name.
ToolMain FindTool(const std::string& name);

}  // namespace app
