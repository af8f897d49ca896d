/*
 * Matches a subcommand's exact name to its entry function; nullptr converts to an empty ToolMain.
 */
#include "app/Tools.h"

#include "app/GeoCheckTool.h"
#include "app/WorldTool.h"

namespace app {

ToolMain FindTool(const std::string& name) {
    if (name == "geocheck") return RunGeoCheckTool;
    if (name == "world") return RunWorldTool;
    return nullptr;
}

}  // namespace app
