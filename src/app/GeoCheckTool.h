#pragma once
// `blockworld geocheck --validator blocker|precise|vote|enhanced|compat2019
//  [--service KEY=BASE ...] [--data-dir DIR] [--dt S]`: runs one region-gate verification
// headless on the frame loop and prints, after the validator's own log lines, one JSON line
// with validator, decision, city, confidence, votes, blocked and services.
namespace app {

// argv[0] is "geocheck". 0 when the verification ran to an outcome, 1 when it did not,
// 2 for a bad command line.
int RunGeoCheckTool(int argc, char** argv);

}  // namespace app
