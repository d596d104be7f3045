// QualitySettings: the graphics quality level, 0 (fastest) to 5 (best), as
// a runtime service. Components that switch costly effects read it; without
// the service they assume the default level.
#pragma once

#include "platform/core/Service.h"

namespace taxi {

class QualitySettings : public Service {
public:
    static constexpr int kLowest = 0, kHighest = 5;
    static constexpr int kDefaultLevel = 3;

    [[nodiscard]] int level() const { return level_; }
    /// Clamped to kLowest..kHighest.
    void setLevel(int level) { level_ = level < kLowest ? kLowest : (level > kHighest ? kHighest : level); }

private:
    int level_ = kDefaultLevel;
};

}  // namespace taxi
