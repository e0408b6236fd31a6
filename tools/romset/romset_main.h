// kelvoran-romset's whole run, from the command line to the exit code, for
// main() and for the tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace romset_tool {

extern const char* const romsetUsage;

// 0 done; 1 an output could not be written; 2 a refused command line or source.
int runRomsetTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace romset_tool
