/*
 * Shows three pictures on a wheel that fans out of a corner button. start() records the laid-out
 * positions, then folds the parts away and schedules the feed; after that update() reads swipes
 * and swaps in the feed's pictures once all have arrived. Both animations are repeating calls that
 * cancel themselves on arrival and only then flip isButtonsOut. The wheel's state is three
 * indices: IncPosition and DecPosition shift them, and RefreshPictures puts the matching pictures
 * on the widgets.
 */
#include "promo/Controller_CrossPromotion.h"

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/web/Browser.h"
#include "platform/web/ServicesUrl.h"
#include "promo/CrossPromotion.h"

namespace taxi {

namespace {

constexpr float kRepeat = 0.1f;

void setSprite(GameObject& o, std::string_view name) {
    if (Sprite* s = o.getComponent<Sprite>()) s->setSpriteName(name);
}

void showPicture(const ObjectRef& o, std::shared_ptr<Texture> picture) {
    if (GameObject* g = o.get())
        if (TextureWidget* w = g->getComponent<TextureWidget>()) w->setTexture(std::move(picture));
}

// One step of `o` toward a local position and a uniform scale.
void approach(const ObjectRef& o, const Vec3& position, float scale, float factor) {
    GameObject* g = o.get();
    if (!g) return;
    Transform& t = g->transform();
    t.setLocalPosition(math::lerp(t.localPosition(), position, factor));
    t.setLocalScale(math::lerp(t.localScale(), Vec3(scale), factor));
}

void place(const ObjectRef& o, const Vec3& position, const Vec3& scale) {
    if (GameObject* g = o.get()) {
        g->transform().setLocalPosition(position);
        g->transform().setLocalScale(scale);
    }
}

// A picture sits where its button is, at the button's size.
void follow(const ObjectRef& picture, const ObjectRef& button) {
    if (GameObject* b = button.get()) place(picture, b->transform().localPosition(), b->transform().localScale());
}

float distanceTo(const ObjectRef& o, const Vec3& target) {
    GameObject* g = o.get();
    // A missing object counts as already there: 0 is under the 0.1 that ends an animation, so the
    // repeating call still stops.
    return g ? glm::length(g->transform().localPosition() - target) : 0.0f;
}

}  // namespace

bool Controller_CrossPromotion::FeedComplete() const {
    // The other methods dereference crossPromotion without a null test only after this has
    // returned true, so the null check here covers them too.
    const CrossPromotion* feed = crossPromotion.get();
    return feed && feed->isAllImagesDownloaded;
}

int Controller_CrossPromotion::EntryCount() const {
    return FeedComplete() ? static_cast<int>(crossPromotion->image.size()) : totalButton;
}

GameObject* Controller_CrossPromotion::Part(std::string_view path) const {
    // Paths start at the object named by their first part, wherever it sits.
    const std::size_t slash = path.find('/');
    // Without a slash, substr(0, npos) is the whole path and the object itself is returned. For
    // "Button_Corner_Main/Button_Next" the slash is at 18: characters 0 to 17 name the root and
    // those from 19 on the child.
    GameObject* first = runtime().find(path.substr(0, slash));
    if (!first || slash == std::string_view::npos) return first;
    return first->findChild(path.substr(slash + 1));
}

void Controller_CrossPromotion::start() {
    totalButton = 4;
    if (GameObject* feed = runtime().find("CrossProm_Object_InEngine"))
        crossPromotion = feed->getComponent<CrossPromotion>();
    links = {servicesUrl(runtime(), "/links/friendlink.aspx?id=1053"),
             servicesUrl(runtime(), "/links/friendlink.aspx?id=1015"),
             servicesUrl(runtime(), "/links/friendlink.aspx?id=1048")};

    button_next = Part("Button_Corner_Main/Button_Next");
    button_prev = Part("Button_Corner_Main/Button_Prev");
    button_current = Part("Button_Corner_Main/Button_Current");
    texture_next = Part("Button_Corner_Main/Texture_Next");
    texture_current = Part("Button_Corner_Main/Texture_Current");
    texture_prev = Part("Button_Corner_Main/Texture_Prev");
    sprite_RoundStrip = Part("Button_Corner_Main/Sprite_RoundStrip");
    // These positions are the targets of the fan-out, so they must be read before Collapse zeroes
    // them; a missing part gets the origin.
    auto localOf = [](const ObjectRef& o) { return o ? o->transform().localPosition() : Vec3(0); };
    buttonCurrentPosition = localOf(button_current);
    buttonNextPosition = localOf(button_next);
    buttonPrevPosition = localOf(button_prev);
    spriteRoundPosition = localOf(sprite_RoundStrip);
    // Taken in world space while the strip still has its full size, since scaling the parent to
    // zero would move this child. Swipe measures its radius to this point.
    if (GameObject* edge = Part("Button_Corner_Main/Sprite_RoundStrip/Sprite"))
        CornerPosition = edge->transform().position();

    RefreshPictures();
    invoke("Collapse", 0.1f, [this] { Collapse(); });
    invoke("StartLoading", 5.0f, [this] {
        if (CrossPromotion* feed = crossPromotion.get()) feed->StartLoading();
    });
    invokeRepeating("CheckFeed", 10.0f, kRepeat, [this] { CheckFeed(); });
}

void Controller_CrossPromotion::update() {
    Swipe();
    // Looks every frame, so pictures that finish before CheckFeed's first run are shown without
    // waiting for it. Whichever of the two sees completion first cancels the repeat, and the
    // isInvoking test then keeps this branch from running again.
    if (FeedComplete() && isInvoking("CheckFeed")) {
        cancelInvoke("CheckFeed");
        RefreshPictures();
    }
}

void Controller_CrossPromotion::CheckFeed() {
    const CrossPromotion* feed = crossPromotion.get();
    if (FeedComplete()) {
        cancelInvoke("CheckFeed");
        RefreshPictures();
    } else if (!feed || feed->ResponseFail) {
        cancelInvoke("CheckFeed");
    }
}

void Controller_CrossPromotion::Collapse() {
    for (const ObjectRef* o : {&button_current, &button_next, &button_prev, &texture_current, &texture_next,
                               &texture_prev, &sprite_RoundStrip})
        place(*o, Vec3(0), Vec3(0));
}

// ---- fan-out and fold-in ----------------------------------------------------------

bool Controller_CrossPromotion::Animating() const { return isInvoking("ButtonsOut") || isInvoking("ButtonsIn"); }

// isButtonsOut changes only at an animation's end, so a click in between would start the same
// direction a second time; Animating() drops it.
void Controller_CrossPromotion::Clicked_CrossPromo(GameObject& button) {
    if (Animating() || button.name() != "Button_Corner_Main") return;
    if (isButtonsOut) {
        setSprite(gameObject(), "_Out");
        invokeRepeating("ButtonsIn", 0, kRepeat, [this] { ButtonsIn(); });
    } else {
        setSprite(gameObject(), "_IN");
        invokeRepeating("ButtonsOut", 0, kRepeat, [this] { ButtonsOut(); });
    }
}

void Controller_CrossPromotion::MakeButtonGoIn() {
    if (Animating() || !isButtonsOut) return;
    setSprite(gameObject(), "_Out");
    invokeRepeating("ButtonsIn", 0, kRepeat, [this] { ButtonsIn(); });
}

// Each step covers a share of the remaining way. With deltaTime 0.02 the buttons' factor is 0.4,
// so 100 units left become 60, then 36, and fall below 0.1 at the 14th step. The cap at 1 keeps a
// long frame from asking for more than the whole way.
void Controller_CrossPromotion::ButtonsOut() {
    const float t = time().deltaTime();
    approach(sprite_RoundStrip, spriteRoundPosition, 1, std::min(t * 30, 1.0f));
    approach(button_current, buttonCurrentPosition, 1, std::min(t * 20, 1.0f));
    approach(button_next, buttonNextPosition, 1, std::min(t * 20, 1.0f));
    approach(button_prev, buttonPrevPosition, 1, std::min(t * 20, 1.0f));
    // Done after the buttons have moved, so the pictures copy this step's position and not the
    // last one's.
    follow(texture_current, button_current);
    follow(texture_next, button_next);
    follow(texture_prev, button_prev);
    // Only the current button is measured. The other parts may still be short of their targets, so
    // all are set exactly once it arrives.
    if (distanceTo(button_current, buttonCurrentPosition) < 0.1f) {
        cancelInvoke("ButtonsOut");
        isButtonsOut = true;
        place(sprite_RoundStrip, spriteRoundPosition, Vec3(1));
        place(button_current, buttonCurrentPosition, Vec3(1));
        place(button_next, buttonNextPosition, Vec3(1));
        place(button_prev, buttonPrevPosition, Vec3(1));
        place(texture_current, buttonCurrentPosition, Vec3(1));
        place(texture_next, buttonNextPosition, Vec3(1));
        place(texture_prev, buttonPrevPosition, Vec3(1));
    }
}

void Controller_CrossPromotion::ButtonsIn() {
    const float t = time().deltaTime();
    approach(sprite_RoundStrip, Vec3(0), 0, std::min(t * 10, 1.0f));
    for (const ObjectRef* b : {&button_current, &button_next, &button_prev})
        approach(*b, Vec3(0), 0, std::min(t * 20, 1.0f));
    follow(texture_current, button_current);
    follow(texture_next, button_next);
    follow(texture_prev, button_prev);
    if (distanceTo(button_current, Vec3(0)) < 0.1f) {
        cancelInvoke("ButtonsIn");
        isButtonsOut = false;
        for (const ObjectRef* o : {&sprite_RoundStrip, &button_current, &button_next, &button_prev})
            place(*o, Vec3(0), Vec3(0));
    }
}

// ---- the wheel ---------------------------------------------------------------------

void Controller_CrossPromotion::IncPosition() {
    // Shifts every index one place up the list and wraps the new next one at the end. With four
    // entries (prev, current, next) goes from (0, 1, 2) to (1, 2, 3) and then to (2, 3, 0).
    const int n = EntryCount();
    prevValue = currentValue;
    currentValue = nextValue;
    nextValue = nextValue + 1 > n - 1 ? 0 : nextValue + 1;
    RefreshPictures();
}

void Controller_CrossPromotion::DecPosition() {
    const int oldNext = nextValue;
    nextValue = currentValue;
    currentValue = prevValue;
    prevValue -= 1;
    // A feed of five turns (0, 1, 2) into (4, 0, 1). With the built-in pictures the index that
    // just left the next place comes back as the previous one, giving (2, 0, 1).
    if (prevValue < 0) prevValue = FeedComplete() ? EntryCount() - 1 : oldNext;
    RefreshPictures();
}

void Controller_CrossPromotion::RefreshPictures() {
    const bool feed = FeedComplete();
    const auto& source = feed ? crossPromotion->image : texture;
    const int n = std::min(EntryCount(), static_cast<int>(source.size()));
    for (int i = 0; i < n; ++i) {
        const auto& picture = source[static_cast<std::size_t>(i)];
        // Each picture goes to one widget at most, the current one first if indices coincide. An
        // index outside the range leaves its widget with the picture it had.
        if (i == currentValue)
            showPicture(texture_current, picture);
        else if (i == nextValue)
            showPicture(texture_next, picture);
        else if (i == prevValue)
            showPicture(texture_prev, picture);
    }
}

void Controller_CrossPromotion::Clicked_ButtonNext() { DecPosition(); }
void Controller_CrossPromotion::Clicked_ButtonPrev() { IncPosition(); }

void Controller_CrossPromotion::Clicked_ButtonCurrent() {
    std::string link;
    if (FeedComplete()) {
        const auto& feedLinks = crossPromotion->AppLink;
        // The indices are not reset when the feed takes over, so they may exceed it: with one
        // entry and currentValue 1, link stays empty and nothing opens.
        if (currentValue >= 0 && currentValue < static_cast<int>(crossPromotion->image.size()) &&
            currentValue < static_cast<int>(feedLinks.size()))
            link = feedLinks[static_cast<std::size_t>(currentValue)];
    } else if (currentValue >= 0 && currentValue < static_cast<int>(links.size())) {
        link = links[static_cast<std::size_t>(currentValue)];
    }
    if (link.empty()) return;
    // The browser refuses anything but http and https.
    if (Browser* browser = runtime().service<Browser>()) (void)browser->openUrl(link);
}

void Controller_CrossPromotion::OnButtonPress() { log().line("Preesed"); }
void Controller_CrossPromotion::OnButtonRelease() { log().line("Released"); }

// ---- swipe -------------------------------------------------------------------------

void Controller_CrossPromotion::Swipe() {
    const Input* input = runtime().service<Input>();
    if (!input) return;
    if (input->pointerDown()) touch_StartPos = input->pointerPosition();
    if (!input->pointerUp()) return;
    touch_EndPos = input->pointerPosition();

    GameObject* cameraObject = runtime().find("UI Root/Camera");
    const Camera* camera = cameraObject ? cameraObject->getComponent<Camera>() : nullptr;
    if (!camera) return;
    const Vec2 o(camera->worldToScreenPoint(transform().position()));
    const Vec2 c(camera->worldToScreenPoint(CornerPosition));
    // The strip's corner on the screen gives the radius around the main button in which both ends
    // of the swipe must lie. With o (1000, 700) and c (900, 700), r is 100; a press at (950, 640)
    // and a release at (950, 680) lie about 78 and 54 away, and their 40 pixels pass kSwipePixels,
    // so IncPosition runs.
    const float r = glm::length(o - c);
    if (glm::length(touch_StartPos - o) > r || glm::length(touch_EndPos - o) > r) return;
    if (std::abs(touch_StartPos.y - touch_EndPos.y) <= kSwipePixels) return;
    // Screen y grows downward: a press above its release is a downward swipe.
    if (touch_StartPos.y < touch_EndPos.y) {
        IncPosition();
        log().line("Dec");
    } else {
        DecPosition();
        log().line("Inc");
    }
}

}  // namespace taxi
