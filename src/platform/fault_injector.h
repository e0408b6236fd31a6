// Makes platform operations fail on demand, so that every failure path of the
// emulator can be driven from a test. Backends ask take() at the top of each
// operation, naming it the way the platform does ("DirectDrawCreate",
// "IDirectDraw::SetDisplayMode", "IDirectDrawSurface::BltFast", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_types.h"

namespace platform {

class FaultInjector {
public:
    static constexpr int kForever = -1;

    // The calls of `operation` after the first `skip` ones fail with `result`,
    // `times` of them (kForever: every one from then on).
    void inject(std::string operation, HRESULT result, int times = 1, int skip = 0) {
        faults_.push_back({std::move(operation), result, times, skip});
    }

    void clear() { faults_.clear(); }

    // The injected result for this call of `operation`, if it is to fail.
    std::optional<HRESULT> take(std::string_view operation) {
        for (Fault& fault : faults_) {
            if (fault.operation != operation || fault.times == 0) continue;
            if (fault.skip > 0) {
                --fault.skip;
                continue;
            }
            if (fault.times > 0) --fault.times;
            return fault.result;
        }
        return std::nullopt;
    }

private:
    struct Fault {
        std::string operation;
        HRESULT result;
        int times;
        int skip;
    };
    std::vector<Fault> faults_;
};

}  // namespace platform
