// TimeOfDayButton: the garage's button for when the rounds are played. The
// caption shows the choice in effect (a time named on the command line before
// the stored one); each click moves it on (day, dusk, night, by the clock),
// stores it and makes it hold from then on.
#pragma once

#include <string_view>

#include "menus/TimeOfDayChoice.h"
#include "platform/core/Component.h"

namespace taxi {

class TimeOfDayButton : public Component {
public:
    /// The caption of a choice, e.g. "TIME: NIGHT".
    [[nodiscard]] static std::string_view caption(TimeOfDayMode mode);

    void start() override;
    /// Moves to the next choice and stores it.
    void Clicked();
    [[nodiscard]] TimeOfDayMode mode() const { return mode_; }

private:
    void show();
    TimeOfDayMode mode_ = TimeOfDayMode::Day;
};

}  // namespace taxi
