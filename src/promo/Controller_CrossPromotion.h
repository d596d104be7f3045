// Controller_CrossPromotion: the promotion widget in a corner of the main
// menu. The main button "Button_Corner_Main" (this component's object) fans
// out a round strip with three pictures of the maker's games (previous,
// current, next); a vertical swipe near the corner or the next and previous
// buttons turn the wheel, and the current picture opens its store link in
// the browser. Built-in pictures and links until the feed (CrossPromotion on
// "CrossProm_Object_InEngine") has downloaded every picture of its own.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class CrossPromotion;
class Texture;

class Controller_CrossPromotion : public Component {
public:
    /// Vertical pixels a swipe must pass to turn the wheel.
    static constexpr float kSwipePixels = 20;

    int totalButton = 5;
    /// Built-in pictures, set with the scene.
    std::vector<std::shared_ptr<Texture>> texture = std::vector<std::shared_ptr<Texture>>(4);
    std::array<std::string, 3> links;
    int prevValue = 0, currentValue = 1, nextValue = 2;
    bool isButtonsOut = false;
    ObjectRef button_current, button_next, button_prev;
    ObjectRef texture_current, texture_next, texture_prev;
    ObjectRef sprite_RoundStrip;
    Vec3 buttonCurrentPosition{0}, buttonNextPosition{0}, buttonPrevPosition{0}, spriteRoundPosition{0};
    Vec3 CornerPosition{0};
    Vec2 touch_StartPos{0}, touch_EndPos{0};
    Ref<CrossPromotion> crossPromotion;

    /// The main button: fans the wheel out or folds it in (nothing while either runs).
    void Clicked_CrossPromo(GameObject& button);
    /// Folds the wheel in when it is out and nothing runs.
    void MakeButtonGoIn();
    void Clicked_ButtonCurrent();
    void Clicked_ButtonNext();
    void Clicked_ButtonPrev();
    void OnButtonPress();
    void OnButtonRelease();

    void start() override;
    void update() override;

private:
    [[nodiscard]] bool FeedComplete() const;
    [[nodiscard]] int EntryCount() const;
    [[nodiscard]] GameObject* Part(std::string_view path) const;
    void IncPosition();
    void DecPosition();
    void RefreshPictures();
    void Collapse();
    void ButtonsOut();
    void ButtonsIn();
    void CheckFeed();
    void Swipe();
    [[nodiscard]] bool Animating() const;
};

}  // namespace taxi
