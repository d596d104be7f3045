/*
 * Reads the game state on each update and acts on it: while idle it taps through the open screens,
 * in play it drives, and after the game is over it waits and restarts. Driving revolves around one
 * held target: the open point with the lowest road cost is chosen, a route to it is planned and
 * handed to the follower, and the target is held until it switches itself off or the car needs a
 * new route. start() has to find the car and the GUI first, since update() does nothing without
 * both. The tap timer is shared by the idle and game-over states.
 */
#include "autopilot/RoundAutopilot.h"

#include <limits>
#include <string_view>

#include "autopilot/PathFollower.h"
#include "hud/Controller_GUIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "round/Controller_CustomerDestination.h"
#include "round/Controller_CustomerLocation.h"
#include "round/Controller_PickDrop.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

bool isOpen(const GameObject* point) { return point && point->activeInHierarchy(); }

// Tells the kinds of point apart by component, so that drive() can count a finished target without
// remembering which list it came from.
bool isDrop(const GameObject& point) { return point.getComponent<Controller_CustomerDestination>() != nullptr; }

// The button of a screen, by the name of its object anywhere below the screen.
Button* buttonIn(const GameObject* screen, std::string_view name) {
    // The recursion passes each child on as the next screen, and a null screen simply has no
    // button, which sends tapOrCall() to the handler.
    if (!screen) return nullptr;
    for (GameObject* child : screen->children()) {
        // A child with the right name but no Button does not end the search: its own children are
        // looked through next, before its siblings.
        if (child->name() == name)
            if (Button* b = child->getComponent<Button>()) return b;
        if (Button* b = buttonIn(child, name)) return b;
    }
    return nullptr;
}

// A tap on the screen's button where the widgets route pointers, so that it
// arrives as a player's tap does (and a round recording holds it); without
// widgets the handler is called.
template <typename Handler>
void tapOrCall(Runtime& runtime, const GameObject* screen, std::string_view name, Controller_GUIController& gui,
               Handler handler) {
    UiSystem* ui = runtime.service<UiSystem>();
    Button* button = buttonIn(screen, name);
    if (ui && button) ui->queueClick(*button);
    else (gui.*handler)();
}

}  // namespace

void RoundAutopilot::start() {
    if (GameObject* car = runtime().find("Car")) car_ = car->getComponent<VehicleController>();
    if (GameObject* root = runtime().findIncludingInactive("UI Root")) gui_ = root->getComponent<Controller_GUIController>();
    if (GameObject* pd = runtime().find("Controller_PickDrop")) pickDrop_ = pd->getComponent<Controller_PickDrop>();
    // A follower set through setFollower() before this runs is kept; otherwise the one on this
    // object is used.
    if (!follower_) follower_ = gameObject().getComponent<PathFollower>();
    if (PathFollower* f = follower_.get()) {
        f->setVehicle(car_.get());
        // The driving style is handed over here once, so a later change to cruiseMph or
        // cornerAcceleration does not reach the follower from this class.
        f->setCruiseSpeed(cruiseMph);
        f->setCornerAcceleration(cornerAcceleration);
    }
}

void RoundAutopilot::tapThroughScreens(Controller_GUIController& gui) {
    tapTimer_ += time().deltaTime();
    // At most one tap goes out per tapDelay, which gives a queued click time to take effect before
    // the screens are looked at again.
    if (tapTimer_ < tapDelay) return;
    tapTimer_ = 0;
    GameObject* tutorial = gui.tutorialParent.get();
    GameObject* options = gui.menu_ControlOption.get();
    // One screen is handled per tap, in a fixed order: the tutorial hides the options from this
    // chain, and the options hide the fares.
    if (tutorial && tutorial->activeSelf()) {
        tapOrCall(runtime(), tutorial, "Done", gui, &Controller_GUIController::Clicked_Tutorial_Done);
    } else if (options && options->activeSelf()) {
        // This screen can take two taps: the first selects the control, and a later one, once
        // currentControl reads 2, presses Ok. If it is 2 already, Ok comes at once.
        if (S::currentControl != 2)
            tapOrCall(runtime(), options, "control_2", gui, &Controller_GUIController::Clicked_JoyStick);
        else tapOrCall(runtime(), options, "Ok", gui, &Controller_GUIController::Clicked_OkControl);
    } else if (GameObject* fares = gui.menu_FareOption.get(); fares && fares->activeSelf()) {
        tapOrCall(runtime(), fares, "OkFare", gui, &Controller_GUIController::Clicked_OkFare);
    }
}

GameObject* RoundAutopilot::chooseTarget(const Vec3& position, const Vec3& heading) const {
    const Controller_PickDrop* pd = pickDrop_.get();
    if (!pd) return nullptr;
    GameObject* best = nullptr;
    // Starting from infinity with a strict comparison means a point of infinite cost is never
    // chosen, and of two equal costs the first one looked at stays. Drop points are looked at
    // first, so they win ties.
    float bestCost = std::numeric_limits<float>::infinity();
    auto consider = [&](const std::vector<ObjectRef>& points) {
        for (const ObjectRef& ref : points) {
            GameObject* p = ref.get();
            if (!isOpen(p)) continue;
            const float c = graph_.cost(position, heading, p->transform().position());
            if (c < bestCost) {
                bestCost = c;
                best = p;
            }
        }
    };
    // Whichever is nearest: a customer on board is taken home, or one waiting
    // on the way is picked up first (the taxi holds eleven).
    for (const auto* drops : {&pd->shortRangeDropPoints, &pd->midRangeDropPoints, &pd->longRangeDropPoints})
        consider(*drops);
    // The best cost carries over from the drop points: with drops at 120 and 300 and a pick-up at
    // 90, best goes to 120, stays there, then moves to the pick-up.
    for (const auto* picks : {&pd->shortRangePickPoints, &pd->midRangePickPoints, &pd->longRangePickPoints})
        consider(*picks);
    return best;
}

void RoundAutopilot::drive(VehicleController& car) {
    PathFollower* follower = follower_.get();
    if (!follower) return;
    const float dt = time().deltaTime();
    GameObject* target = target_.get();
    // This has to come before the replan decision, because clearing the target here is what makes
    // a new one be chosen in the same update. A reference that already reads null is not counted,
    // but it leads to a new choice too.
    if (target && !isOpen(target)) {
        // The point switched itself off: the customer boarded or was delivered.
        (isDrop(*target) ? deliveries_ : pickUps_) += 1;
        target = nullptr;
        target_.reset();
    }

    const Transform& t = car.transform();
    bool replan = target == nullptr;
    if (target) {
        const Rigidbody* body = car.body();
        const float speed = body ? glm::length(body->velocity()) : 0.0f;
        // Each timer measures an unbroken stretch: one frame at 0.5 or faster, or an arrival, sets
        // stillTime_ back to 0, and arrivedTime_ restarts as soon as the follower no longer
        // reports arrival. With stuckReplan at 8, a car that stands for 7 seconds, rolls briefly
        // and stands again waits another full 8.
        stillTime_ = speed < 0.5f && !follower->arrived() ? stillTime_ + dt : 0;
        arrivedTime_ = follower->arrived() ? arrivedTime_ + dt : 0;
        // Standing off the point, or stuck on the way: plan again from here.
        replan = stillTime_ > stuckReplan || arrivedTime_ > 3 || !follower->hasPath();
    }
    if (!replan) return;
    // Both timers restart with the new attempt; otherwise a stuck car would still be over the
    // limit in the next update and plan again every frame.
    stillTime_ = arrivedTime_ = 0;
    // The choice is made afresh even when a target is still held, so a car that got stuck may be
    // sent to a different point that is now cheaper to reach.
    target = chooseTarget(t.position(), t.forward());
    target_ = target;
    if (!target || !graph_.plan(t.position(), t.forward(), target->transform().position(), route_)) {
        // The old path is dropped so that the car does not keep following a route to a point that
        // no longer counts. Without a target, the next update tries again.
        follower->clearPath();
        return;
    }
    follower->setStopAtEnd(true);
    follower->setPath(route_.points, false);
    ++routes_;
}

void RoundAutopilot::update() {
    Controller_GUIController* gui = gui_.get();
    VehicleController* car = car_.get();
    if (!gui || !car) return;
    switch (S::currentGameState) {
        case S::GAME_IDLE: tapThroughScreens(*gui); break;
        case S::GAME_PLAY: drive(*car); break;
        case S::GAME_OVER:
            tapTimer_ += time().deltaTime();
            // While LoadGame is still pending the restart is held back, so that one finished round
            // is not restarted twice.
            if (tapTimer_ > 5 && !gui->isInvoking("LoadGame")) {
                tapTimer_ = 0;
                ++restarts_;
                gui->Clicked_Restart();
            }
            break;
        default: break;
    }
}

void RoundAutopilot::writeReport(JsonWriter& out) const {
    out.beginObject("autopilot")
        .field("routes", routes_)
        .field("pickUps", pickUps_)
        .field("deliveries", deliveries_)
        .field("restarts", restarts_)
        .field("wave", S::currentWave)
        .endObject();
}

}  // namespace taxi
