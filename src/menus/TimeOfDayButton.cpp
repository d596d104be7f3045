#include "menus/TimeOfDayButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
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
    mode_ = storedTimeOfDayMode(runtime().service<SettingsStore>());
    show();
}

void TimeOfDayButton::Clicked() {
    mode_ = nextTimeOfDayMode(mode_);
    if (auto* store = runtime().service<SettingsStore>()) storeTimeOfDayMode(*store, mode_);
    show();
}

void TimeOfDayButton::show() {
    if (Transform* t = transform().find("Caption"))
        if (auto* label = t->gameObject().getComponent<Label>()) label->setText(caption(mode_));
}

}  // namespace taxi
