#pragma once
// `blockworld world ...`: generate, fingerprint and mesh worlds from the command line.

// argv[0] is "world", argv[1] the subcommand (gen, noise, mesh).
int RunWorldTool(int argc, char** argv);
