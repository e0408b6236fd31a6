// A number with its noun, singular or plural as the number asks: "1 frame",
// "0 frames", "3 frames".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

inline std::string counted(int64_t number, std::string_view one, std::string_view many) {
    return std::to_string(number) + " " + std::string(number == 1 || number == -1 ? one : many);
}

}  // namespace shell
