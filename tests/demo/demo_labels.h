// Addresses of the demo program's labels and constants, read from the label
// file z80asm writes next to the assembled program.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

inline std::map<std::string, unsigned> readDemoLabels(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::map<std::string, unsigned> labels;
    std::string line;
    while (std::getline(in, line)) {  // "name:\tequ $1234"
        std::istringstream fields(line);
        std::string name, equ, value;
        fields >> name >> equ >> value;
        if (name.size() < 2 || name.back() != ':' || value.size() < 2 || value[0] != '$') continue;
        name.pop_back();
        labels[name] = unsigned(std::stoul(value.substr(1), nullptr, 16));
    }
    return labels;
}
