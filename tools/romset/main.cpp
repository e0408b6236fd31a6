// kelvoran-romset: makes a ROM set for the board from a program and its art.
#include <iostream>
#include <string>
#include <vector>

#include "romset_main.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return romset_tool::runRomsetTool(arguments, std::cout, std::cerr);
}
