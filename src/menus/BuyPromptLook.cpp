/*
 * Matches the look of the buy prompt to whether the player's money covers the garage's current
 * cost.
 */
#include "menus/BuyPromptLook.h"

#include "menus/Controller_Garage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

std::string BuyPromptLook::shortText(int missing) {
    return "Short by " + std::to_string(missing) + ": deliver more fares to buy it.";
}

void BuyPromptLook::refresh() {
    const Controller_Garage* g = garage.get();
    if (!g) return;
    const int cost = g->currentCost, money = Controller_StaticValues::currentMoney;
    // Repeated calls stop here until the cost or the money changes, so a new colour or handle
    // alone does not show.
    if (cost == shownCost_ && money == shownMoney_) return;
    shownCost_ = cost;
    shownMoney_ = money;
    const bool affordable = money >= cost;
    if (Sprite* s = buy.get()) s->setColor(affordable ? brightSlab : dimSlab);
    if (Label* l = buyCaption.get()) l->setColor(affordable ? brightCaption : dimCaption);
    if (Label* l = shortLine.get()) {
        // Written only when money is short, so the amount is above zero: cost 500 with money 320
        // gives 180. Money equal to the cost counts as affordable.
        if (!affordable) l->setText(shortText(cost - money));
        l->gameObject().setActive(!affordable);
    }
    if (GameObject* n = note.get()) n->setActive(affordable);
}

}  // namespace taxi
