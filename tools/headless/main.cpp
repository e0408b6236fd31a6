// kelvoran-headless: runs the emulator without a window, display or sound card.
#include <iostream>
#include <string>
#include <vector>

#include "headless_runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return runHeadlessMain(arguments, std::cout, std::cerr);
}
