// AdPromptView: draws the ad prompt its object stands for while the object
// is active: a centred dialog (title, message, the countdown of a LoadingAd
// on the same object, an optional button), drawn over the screen and holding
// its pointer, or a button at the screen's right edge.
#pragma once

#include <functional>
#include <string>

#include "platform/ads_sdk/AdPaint.h"
#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace taxi {

class AdPromptView : public Component {
public:
    enum class Layout { Dialog, EdgeButton };

    Layout layout = Layout::Dialog;
    std::string title;
    std::string message;
    /// Empty: the dialog has no button.
    std::string buttonCaption;
    std::function<void()> onButton;
    Color accent = rgb(0x2fae5c);

    void awake() override;
    void onGUI() override;
    void onDestroy() override;

private:
    void dialog(class Gui& gui);
    void edgeButton(class Gui& gui);
    AdPainter paint_;
    int layer_ = 0;
};

}  // namespace taxi
