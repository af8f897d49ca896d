#include "app/Tools.h"

namespace app {

ToolMain FindTool(const std::string& name) {
    return nullptr;
}

}  // namespace app
