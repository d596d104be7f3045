// Daily_Bonus_Controller: at the first start of each calendar day offers a
// random 200 to 500 coins in the bonus panel and adds them to the player's
// money when the player takes them. The last check is kept in "CurDate3".
#pragma once

#include <functional>

#include "menus/BonusDate.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Label;

class Daily_Bonus_Controller : public Component {
public:
    /// Local date and time of the last check, and of today's midnight.
    std::int64_t installationDate = 0;
    std::int64_t currentDate = 0;
    /// The bonus panel and its label (scene content).
    ObjectRef dailyBonus;
    Ref<Label> labelBonus;
    /// The amount offered.
    int bonusCoin = 0;
    /// The device clock; tests set their own.
    std::function<LocalMoment()> clock = deviceNow;

    void CheckBonus(const LocalMoment& now);
    void Clicked_Bonus_Button_Ok();

    void start() override;

private:
    void ShowBonus();
};

}  // namespace taxi
