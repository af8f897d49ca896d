#pragma once
// Where a program may put a file it writes on a user's behalf (a screenshot): a regular file it
// replaces, or a new name in a folder that exists. A symbolic link at the last component is never
// followed, and devices, pipes, sockets, folders and missing folders are refused, so a path given
// by mistake (or by someone else) cannot replace /dev/null or write through a link.
#include <filesystem>
#include <string>

namespace engine {

// Empty when a file may be written at `path`; otherwise what is wrong, as a message.
std::string WriteTargetProblem(const std::filesystem::path& path);

}  // namespace engine
