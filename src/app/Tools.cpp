#include "app/Tools.h"

#include "app/GeoCheckTool.h"

namespace app {

ToolMain FindTool(const std::string& name) {
    if (name == "geocheck") return RunGeoCheckTool;
    return nullptr;
}

}  // namespace app
