// BuyPromptLook: the buy prompt's face for the money at hand. BUY is bright
// while the money covers the price; when it does not, BUY is dimmed and the
// prompt says how much is still missing.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Color.h"

namespace taxi {

class Controller_Garage;
class Label;
class Sprite;

class BuyPromptLook : public Component {
public:
    Ref<Controller_Garage> garage;
    Ref<Sprite> buy;        ///< the BUY button's slab
    Ref<Label> buyCaption;  ///< its caption
    Ref<Label> shortLine;   ///< the line shown when the money is short
    ObjectRef note;         ///< the line shown in its place otherwise
    Color brightSlab = colors::kWhite, dimSlab = colors::kWhite;
    Color brightCaption = colors::kWhite, dimCaption = colors::kWhite;

    /// The text of the short-money line for what is missing.
    [[nodiscard]] static std::string shortText(int missing);

    void onEnable() override { refresh(); }
    void lateUpdate() override { refresh(); }

private:
    void refresh();
    int shownCost_ = -1, shownMoney_ = -1;
};

}  // namespace taxi
