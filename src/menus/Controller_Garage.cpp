/*
 * Runs the garage screen: loads owned and chosen levels, opens and closes option panels, sells
 * locked levels and applies the chosen ones. One set of methods serves all five categories through
 * a table of member pointers, and screen and item codes are computed from category and level.
 * currentScene decides which panel moves, which buttons take touches and which screen gets the
 * keys, so the order in which it is changed matters. A click on a locked option leaves the item
 * and its price in itemToBuy and currentCost, where Clicked_Buy picks them up. Choices are stored
 * at once, purchases within a batch.
 */
#include "menus/Controller_Garage.h"

#include <optional>
#include <string>

#include "ads/AdEngine.h"
#include "menus/StoredArrays.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchCollider.h"
#include "round/TaxiLooks.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr float kSceneDelay = 0.5f;  // seconds from exit or back to the scene load
// The index is the level, and the names are looked up inside a panel, so the same four serve each
// category.
constexpr const char* kOptionButtons[kGarageLevels] = {"Button_Option_1", "Button_Option_2", "Button_Option_3",
                                                       "Button_Option_4"};
constexpr const char* kMainButtons[] = {"UI Root/Background/Button_Exit"};

// Accepts null, so the result of a lookup can be passed straight in; an object absent from the
// scene is skipped.
void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

void setCollider(GameObject* o, bool on) {
    if (!o) return;
    if (auto* c = o->getComponent<TouchCollider>()) c->setEnabled(on);
}

void setLabel(GameObject* parent, const char* path, int value) {
    GameObject* o = parent ? parent->findChild(path) : nullptr;
    if (Label* l = o ? o->getComponent<Label>() : nullptr) l->setText(std::to_string(value));
}

bool validLevel(int level) { return level >= 0 && level < kGarageLevels; }

}  // namespace

namespace {

// The fields that belong to each category, in the categories' order.
struct CategoryFields {
    // Pointers to members, not to data: they name a field of the class and are applied to an
    // instance with this->*.
    Controller_Garage::Levels Controller_Garage::*owned;
    int Controller_Garage::*chosen;
    ObjectRef Controller_Garage::*panel;
};

using G = Controller_Garage;
// fields() indexes this table with the enumerator's value, so a row out of step with
// GarageCategory would mix up one category's levels with another's.
constexpr CategoryFields kFields[kGarageCategories] = {
    {&G::speed_TotalUnlocked, &G::speed_CurrentSelected, &G::Options_TopSpeed},
    {&G::texture_TotalUnlocked, &G::texture_CurrentSelected, &G::Options_Textures},
    {&G::steer_TotalUnlocked, &G::steer_CurrentSelected, &G::Options_Steer},
    {&G::repair_TotalUnlocked, &G::repair_CurrentSelected, &G::Options_Repair},
    {&G::tyre_TotalUnlocked, &G::tyre_CurrentSelected, &G::Options_Tyre},
};

const CategoryFields& fields(GarageCategory category) { return kFields[static_cast<std::size_t>(category)]; }

}  // namespace

Controller_Garage::Levels& Controller_Garage::TotalUnlocked(GarageCategory category) {
    return this->*fields(category).owned;
}

int& Controller_Garage::CurrentSelected(GarageCategory category) { return this->*fields(category).chosen; }

ObjectRef& Controller_Garage::Panel(GarageCategory category) { return this->*fields(category).panel; }

// Relies on the panel codes being consecutive and in category order: Steer, the third category,
// gives 2 + 2 = 4, which is STEER_OPTIONS. PlayPanel, SetButtonsActive and Back subtract
// TOP_SPEED_OPTIONS to go the other way.
Controller_Garage::byte Controller_Garage::PanelCode(GarageCategory category) {
    return static_cast<byte>(TOP_SPEED_OPTIONS + static_cast<int>(category));
}

// Each category takes a block of four codes: Steer level 1 gives 1 + 4 * 2 + 1 = 10, which is
// CAT_STEER_ITEM_1. Clicked_Buy undoes this by division and remainder.
Controller_Garage::byte Controller_Garage::ItemCode(GarageCategory category, int level) {
    return static_cast<byte>(CAT_SPEED_ITEM_0 + kGarageLevels * static_cast<int>(category) + level);
}

// The result may be null; callers test it and then carry on without storing.
SettingsStore* Controller_Garage::Settings() const { return runtime().service<SettingsStore>(); }

// ---- loading -----------------------------------------------------------------

void Controller_Garage::awake() {
    S::currentLoadedScene = S::SCENE_GARAGE;
    S::currentGameState = S::NOT_IN_SCENE;
    // Set before loading, because LoadLevels overwrites only the entries that the stored array
    // has.
    for (const GarageCategoryInfo& c : garageCategories()) TotalUnlocked(c.category) = {1, 0, 0, 0};
    SettingsStore* store = Settings();
    if (!store) {
        log().line("Controller_Garage: no stored settings; purchases are not kept");
        return;
    }
    // This one key stands for the whole set: if it exists, all categories are loaded, otherwise
    // all are written afresh.
    if (store->hasKey("speed_CurrentSelected")) {
        LoadLevels(*store);
        return;
    }
    // First visit: the fresh set, in one transaction.
    StoredArrays arrays(*store, log());
    SettingsStore::Batch batch(*store);
    for (const GarageCategoryInfo& c : garageCategories()) {
        (void)arrays.SetIntArray(c.ownedKey, TotalUnlocked(c.category));
        (void)store->setInt(c.chosenKey, CurrentSelected(c.category));
    }
}

void Controller_Garage::LoadLevels(SettingsStore& store) {
    StoredArrays arrays(store, log());
    for (const GarageCategoryInfo& c : garageCategories()) {
        const std::vector<std::int32_t> stored = arrays.GetIntArray(c.ownedKey);
        int& chosen = CurrentSelected(c.category);
        chosen = store.getInt(c.chosenKey);
        Levels& owned = TotalUnlocked(c.category);
        // Copies only the part both arrays have, so a stored array that is too short or too long
        // cannot run past either end.
        for (std::size_t i = 0; i < owned.size() && i < stored.size(); ++i) owned[i] = stored[i];
        if (stored.size() == owned.size() && owned[0] == 1) continue;
        // A damaged array: level 0 is always owned, and a chosen level was owned
        // when it was chosen. The stored text stays until the next purchase.
        owned[0] = 1;
        // If {1, 1} was stored and level 2 chosen, the result is {1, 1, 1, 0}. The range check is
        // needed because chosen comes from the store unverified.
        if (validLevel(chosen)) owned[static_cast<std::size_t>(chosen)] = 1;
        log().print("Controller_Garage: ", c.ownedKey, " had ", stored.size(),
                    " entries; kept level 0 and the chosen level ", chosen);
    }
}

// The panels have to be found first, since FollowKeys and SetInitial work through their handles,
// and currentScene has to be set before FollowKeys compares against it.
void Controller_Garage::start() {
    Runtime& rt = runtime();
    for (const GarageCategoryInfo& c : garageCategories()) Panel(c.category) = rt.findIncludingInactive(c.panelPath);
    Prompt_Buy = rt.findIncludingInactive("UI Root/Prompt_Buy");
    // The engine lives from start-up on; a scene opened without it shows no ads.
    if (AdEngine::_instance) AdEngine::_instance->UnHide_Ads(true);
    show(Prompt_Buy.get(), false);
    currentScene = MAIN_SCREEN;
    FollowKeys();
    for (const GarageCategoryInfo& c : garageCategories()) SetInitial(c.category);
    ShowMoney();
}

// ---- panels --------------------------------------------------------------------

void Controller_Garage::SetInitial(GarageCategory category) {
    const Levels& owned = TotalUnlocked(category);
    const int chosen = CurrentSelected(category);
    GameObject* panel = Panel(category).get();
    for (std::size_t i = 0; i < owned.size(); ++i) {
        GameObject* option = panel ? panel->findChild(kOptionButtons[i]) : nullptr;
        GameObject* locked = option ? option->findChild("IsLocked") : nullptr;
        GameObject* selected = option ? option->findChild("IsSelected") : nullptr;
        // A lock badge is never shown again by code.
        if (owned[i] == 1) show(locked, false);
        const bool isChosen = static_cast<int>(i) == chosen;
        show(selected, isChosen);
        if (!isChosen) continue;
        // The meter hangs on the category's handle button, not in the panel. It fills by quarters:
        // level 0 shows 0.25 and level 3 shows 1.0.
        if (GameObject* meter = runtime().findIncludingInactive(std::string(garageCategory(category).handlePath) +
                                                                "/CurrentValue/Meter"))
            if (Sprite* s = meter->getComponent<Sprite>()) s->setFillAmount(static_cast<float>(i + 1) * 0.25f);
    }
    // Applied before the car is looked up, so the choice takes effect even when the scene has no
    // car to repaint.
    applyGarageChoice(category, chosen);
    GameObject* car = runtime().find("Car");
    if (!car || !validLevel(chosen)) return;
    if (category == GarageCategory::Texture) applyTaxiPaint(runtime(), *car, chosen);
    if (category == GarageCategory::Tyre) applyTaxiTyres(runtime(), *car, chosen);
}

void Controller_Garage::PlayPanel(byte screen, const char* clip) {
    // Codes outside the panel range, such as MAIN_SCREEN and NONE, are ignored. That lets MakeGo
    // be called from any screen, and it keeps the subtraction below within the categories.
    if (screen < TOP_SPEED_OPTIONS || screen > TYRE_OPTIONS) return;
    GameObject* panel = Panel(static_cast<GarageCategory>(screen - TOP_SPEED_OPTIONS)).get();
    if (Animation* a = panel ? panel->getComponent<Animation>() : nullptr) a->play(clip);
}

void Controller_Garage::MakeGo() { PlayPanel(currentScene, "Options_Out"); }

void Controller_Garage::OpenPanel(GarageCategory category) {
    const byte code = PanelCode(category);
    if (currentScene == code) return;
    SetInitial(category);
    // MakeGo slides out whichever panel currentScene names, so it has to run before currentScene
    // takes the new code.
    MakeGo();
    PlayPanel(code, "Options_In");
    currentScene = code;
    FollowKeys();
}

void Controller_Garage::ClosePanel(GarageCategory category) {
    // Changed first so that Activate gives touches back to the main screen's buttons. From here on
    // currentScene no longer names the panel, which is why the closing clip goes through PanelCode
    // instead of MakeGo.
    currentScene = MAIN_SCREEN;
    Activate();
    PlayPanel(PanelCode(category), "Options_Out");
    FollowKeys();
}

void Controller_Garage::FollowKeys() {
    const auto follow = [](GameObject* screen, bool on) {
        // A screen without a navigator is passed over, and setEnabled is called only on a real
        // change.
        if (auto* keys = screen ? screen->getComponent<MenuNavigator>() : nullptr; keys && keys->enabled() != on)
            keys->setEnabled(on);
    };
    follow(runtime().findIncludingInactive("UI Root/Background"), currentScene == MAIN_SCREEN);
    for (const GarageCategoryInfo& c : garageCategories())
        follow(Panel(c.category).get(), currentScene == PanelCode(c.category));
}

// Works on the screen currentScene names at the moment of the call, so switching off and on again
// must happen under the same currentScene to reach the same buttons.
void Controller_Garage::SetButtonsActive(bool on) {
    if (currentScene == MAIN_SCREEN) {
        for (const char* path : kMainButtons) setCollider(runtime().findIncludingInactive(path), on);
        for (const GarageCategoryInfo& c : garageCategories())
            setCollider(runtime().findIncludingInactive(c.handlePath), on);
        return;
    }
    if (currentScene < TOP_SPEED_OPTIONS || currentScene > TYRE_OPTIONS) return;
    GameObject* panel = Panel(static_cast<GarageCategory>(currentScene - TOP_SPEED_OPTIONS)).get();
    for (const char* name : kOptionButtons) setCollider(panel ? panel->findChild(name) : nullptr, on);
}

// ---- choosing and buying ---------------------------------------------------------

void Controller_Garage::StoreChosen(GarageCategory category) {
    if (SettingsStore* store = Settings())
        (void)store->setInt(garageCategory(category).chosenKey, CurrentSelected(category));
}

// level is used as an index without a check; the button handlers pass 0 to 3.
void Controller_Garage::ClickedOption(GarageCategory category, int level) {
    const Levels& owned = TotalUnlocked(category);
    if (owned[static_cast<std::size_t>(level)] == 1) {
        CurrentSelected(category) = level;
        StoreChosen(category);
        SetInitial(category);
        return;
    }
    if (level == 0) return;  // never for sale
    itemToBuy = ItemCode(category, level);
    // Deactivate, at the end of SetBuyPrompt, must reach this panel's option buttons, so
    // currentScene is set to the panel first.
    currentScene = PanelCode(category);
    SetBuyPrompt(garagePrice(category, level));
}

void Controller_Garage::SetBuyPrompt(int cost) {
    GameObject* prompt = Prompt_Buy.get();
    show(prompt, true);
    currentCost = cost;
    setLabel(prompt, "itemCost/Label", cost);
    setLabel(prompt, "inAccount/Label", S::currentMoney);
    // The prompt says so when the money is short; Buy then does nothing.
    const bool affordable = S::currentMoney >= cost;
    show(prompt ? prompt->findChild("Note") : nullptr, affordable);
    show(prompt ? prompt->findChild("Short") : nullptr, !affordable);
    // Stops touches on the options behind the prompt; HideBuyPrompt turns them on again, after a
    // purchase as well as a cancel.
    Deactivate();
}

void Controller_Garage::HideBuyPrompt() {
    show(Prompt_Buy.get(), false);
    Activate();
}

void Controller_Garage::Clicked_Buy() {
    SettingsStore* store = Settings();
    // The array, the money and the counters land in one transaction.
    std::optional<SettingsStore::Batch> batch;
    // The batch lives until the function returns, so the SetPrefabs_All call at the end falls
    // inside it too. With no store it stays empty and the purchase still takes effect in memory.
    if (store) batch.emplace(*store);
    // Code 10 gives item 9, hence category 9 / 4 = 2 (Steer) and level 9 % 4 = 1. The initial NONE
    // gives 98, which the range check below rejects.
    const int item = static_cast<int>(itemToBuy) - CAT_SPEED_ITEM_0;
    if (item >= 0 && item < kGarageCategories * kGarageLevels && S::currentMoney >= currentCost) {
        const auto category = static_cast<GarageCategory>(item / kGarageLevels);
        const int level = item % kGarageLevels;
        S::currentMoney -= currentCost;
        Levels& owned = TotalUnlocked(category);
        owned[static_cast<std::size_t>(level)] = 1;
        if (store) (void)StoredArrays(*store, log()).SetIntArray(garageCategory(category).ownedKey, owned);
        // Owned engines are what the engine achievement ladder counts; the other categories have
        // no such total.
        if (category == GarageCategory::Speed) ++S::totalCarValue;
        // Buying does not choose the level: the lock goes, but the selection mark stays where it
        // was until the player clicks the option again.
        SetInitial(category);
        HideBuyPrompt();
        ShowMoney();
    }
    if (GameObject* state = runtime().find("Controller_StaticValues"))
        if (auto* values = state->getComponent<Controller_StaticValues>()) values->SetPrefabs_All();
}

void Controller_Garage::Clicked_Cancel() { HideBuyPrompt(); }

// ---- leaving ---------------------------------------------------------------------

void Controller_Garage::Clicked_Exit() {
    // An open panel slides out during the delay before the scene loads; on the main screen this
    // does nothing.
    MakeGo();
    if (AdEngine::_instance) AdEngine::_instance->fullAd();
    invoke("LaunchGameScene", kSceneDelay, [this] { LaunchGameScene(); });
}

void Controller_Garage::LaunchGameScene() { runtime().loadScene("Scene_Game"); }

void Controller_Garage::LauchMenu() { runtime().loadScene("Scene_MainMenu"); }

// The balance is polled each frame, so a change made elsewhere in the global state also shows up.
void Controller_Garage::update() {
    if (const Input* input = runtime().service<Input>(); input && input->backKeyDown()) Back();
    ShowMoney();
}

void Controller_Garage::Back() {
    // The prompt is tested first because currentScene still names the panel beneath it. Otherwise
    // the key would close the panel and leave the prompt standing.
    if (const GameObject* prompt = Prompt_Buy.get(); prompt && prompt->activeSelf()) {
        Clicked_Cancel();
        return;
    }
    if (currentScene >= TOP_SPEED_OPTIONS && currentScene <= TYRE_OPTIONS) {
        ClosePanel(static_cast<GarageCategory>(currentScene - TOP_SPEED_OPTIONS));
        return;
    }
    MakeGo();
    invoke("LauchMenu", kSceneDelay, [this] { LauchMenu(); });
}

// The money in the garage's corner, rewritten only when it changed.
void Controller_Garage::ShowMoney() {
    if (shownMoney_ == S::currentMoney) return;
    GameObject* money = runtime().findIncludingInactive("UI Root/Background/Money");
    if (!money) return;
    // Remembered only once the money object is found, so a failed lookup is tried again on the
    // next call.
    shownMoney_ = S::currentMoney;
    setLabel(money, "Label", S::currentMoney);
}

}  // namespace taxi
