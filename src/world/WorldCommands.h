#pragma once
// The world inspection commands of the program's command line:
//   gen   --seed S [--width CHUNKS --height CHUNKS] --out FILE   raw grid (x, y, z order) and a JSON summary
//   noise X Y Z                                                 Simplex3 with 9 significant digits
//   mesh  --seed S --chunk I,J,K [--mode fast|fancy|insane] [--width --height]   mesh sizes as JSON
#include <ostream>
#include <string>
#include <vector>

// args[0] is the subcommand. Returns 0 on success, 1 when a file cannot be written, 2 on bad arguments.
int RunWorldCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
