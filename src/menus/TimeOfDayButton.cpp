/*
 * Keeps the shown choice in mode_, which is read once at start and from then on changed by clicks,
 * and copies it to the label after each change.
 */
#include "menus/TimeOfDayButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Label.h"

namespace taxi {

std::string_view TimeOfDayButton::caption(TimeOfDayMode mode) {
    switch (mode) {
        case TimeOfDayMode::Day:
            return "TIME: DAY";
        case TimeOfDayMode::Dusk:
            return "TIME: DUSK";
        case TimeOfDayMode::Night:
            return "TIME: NIGHT";
        case TimeOfDayMode::Clock:
            return "TIME: CLOCK";
    }
    return "TIME: DAY";
}

void TimeOfDayButton::start() {
    mode_ = timeOfDayModeInEffect(runtime());
    show();
}

void TimeOfDayButton::Clicked() {
    // Steps from the mode on show, so a button that started at dusk goes to night on its first
    // click.
    mode_ = nextTimeOfDayMode(mode_);
    chooseTimeOfDayMode(runtime(), mode_);
    show();
}

void TimeOfDayButton::show() {
    // Without a "Caption" child that has a Label the text is skipped, while clicks still change
    // the choice.
    if (Transform* t = transform().find("Caption"))
        if (auto* label = t->gameObject().getComponent<Label>()) label->setText(caption(mode_));
}

}  // namespace taxi
