/*
 * Builds the error text thrown when a second instance of a singleton type that forbids duplicates
 * is constructed.
 */
#include "foundation/SingletonBase.h"

namespace FrameWork::Tools {

std::string MultipleInstancesMessage(const std::string& typeName) {
    return "Multiple instances of  type " + typeName +
           " is not allowed.\nTo support multiple instance,use [AllowMultipleInitialize] decoration.";
}

}  // namespace FrameWork::Tools
