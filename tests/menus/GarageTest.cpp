// The garage in its scene, driven through its buttons: the first visit, the
// buy rules and prices, choosing, the panels, button blocking under the buy
// prompt, owned and chosen levels across a restart, a damaged owned-level
// array, and leaving for the round or the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ads/AdEngine.h"
#include "common/Log.h"
#include "content/EngineScene.h"
#include "content/GameScene.h"
#include "content/GarageScene.h"
#include "content/ScreenBuilder.h"
#include "menus/Controller_Garage.h"
#include "menus/StoredArrays.h"
#include "menus/TimeOfDayChoice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchCollider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {
namespace {

namespace fs = std::filesystem;
using S = Controller_StaticValues;
using G = Controller_Garage;
// One simulated frame. The waits below are counted in these steps, so 30 frames make half a
// second.
constexpr float kFrame = 1.0f / 60.0f;
// The text each category's owned key must hold after a first visit. It is compared as stored, so a
// change in the encoding fails the test as well as a change in the levels.
constexpr const char* kFresh = "AQEAAAAAAAAAAAAAAAAAAAA=";

// Indexed by category number: speed, paint, steering, repair, tyres. The same order is assumed by
// kPanels, the price table, garageCategories() and the garage's own screen numbers, so these must
// change together.
const char* const kHandles[] = {"Button_HandleTopSpeed", "Button_HandleTexture", "Button_HandleSteer",
                                "Button_HandleRepair", "Button_HandleTyre"};
const char* const kPanels[] = {"Options_TopSpeed", "Options_Textures", "Options_Steer", "Options_Repair",
                               "Options_Tyre"};

/// One run of the game: the start-up scene's global state, then the garage.
struct GarageRun {
    // Declared first because the log capture below is built on its log; members are destroyed in
    // reverse, so the capture goes before the runtime does.
    Runtime rt;
    LogCapture logLines{rt.log()};
    // Borrowed pointers: the runtime holds the services and the scene. The garage is looked up
    // once, in the constructor, so a test that loads the scene again must look it up again.
    SettingsStore* prefs = nullptr;
    Input* input = nullptr;
    G* garage = nullptr;
    std::string loaded;  ///< the last scene the garage asked for

    /// `beforeGarage` runs once the start-up scene stands, before the garage is built.
    /// `realRound`: "Scene_Game" is the city round, not a stand-in that records its load.
    explicit GarageRun(const fs::path& file, int money = -1, const std::function<void()>& beforeGarage = {},
                       bool realRound = false) {
        // Statics outlive a run, so leftovers of an earlier test are cleared before any service or
        // scene can read them.
        S::ResetStatics();
        AdEngine::ResetStatics();
        // An empty path, which is what a test passes as {}, gives a store in memory. A real path
        // gives a file that a second run can open again.
        prefs = &rt.addService(file.empty() ? SettingsStore::inMemory(rt.log()) : SettingsStore::open(file, rt.log()));
        rt.addService(std::make_unique<Screen>(1280, 720));
        input = &rt.addService(std::make_unique<Input>(false));
        rt.addService(std::make_unique<UiSystem>(rt, nullptr));
        rt.addService(std::make_unique<PhysicsWorld>());
        rt.registerScene("Scene_Engine", buildEngineScene);
        rt.registerScene("Scene_Garage", buildGarageScene);
        for (const char* name : {"Scene_Game", "Scene_MainMenu"})
            rt.registerScene(name, [this, name](Runtime&) { loaded = name; });
        if (realRound) rt.registerScene("Scene_Game", buildGameScene);
        rt.loadSceneImmediately("Scene_Engine");
        // Set after the start-up scene, whose work would otherwise come later than this value. The
        // default of -1 leaves the money alone, which lets a restart test see the stored sum.
        if (money >= 0) S::currentMoney = money;
        // The hook's place matters: the ad engine's instance already exists, while the garage has
        // not yet read any of the state a test wants to change.
        if (beforeGarage) beforeGarage();
        rt.loadSceneImmediately("Scene_Garage");
        garage = rt.find("UI Root")->getComponent<G>();
        // The garage gets its first updates here, so tests begin with its labels, meters and
        // stored defaults in place.
        frames(2);
    }
    // The scene is torn down before the statics are reset, so its objects never outlive the state
    // they were using, and the next run starts from defaults.
    ~GarageRun() {
        rt.clear();
        S::ResetStatics();
        AdEngine::ResetStatics();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    // Searches inactive objects too, because panels, the prompt and lock marks are checked while
    // hidden.
    [[nodiscard]] GameObject& object(const std::string& path) const {
        GameObject* o = rt.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    /// Taps the middle of a widget through the UI, then lets panels finish sliding.
    void tap(const std::string& path) {
        const Vec3 p = object(path).transform().position();
        // The size must match the Screen service made in the constructor, or the tap would land
        // beside the widget. Going through the input means that hidden or disabled colliders
        // really do stop the tap.
        input->injectTap(rt.find("UI Root")->getComponent<UiRoot>()->uiToScreen({p.x, p.y}, 1280, 720));
        // 25 frames are about 0.42 s: longer than a panel's slide, yet shorter than the half
        // second between leaving and the next scene.
        frames(25);
    }
    void tapHandle(int category) { tap(std::string("UI Root/Background/") + kHandles[category]); }
    // Levels count from 0 and buttons from 1, so level 2 is Button_Option_3. The category's panel
    // must already be open, or the tap has no effect.
    void tapOption(int category, int level) {
        tap(std::string("UI Root/") + kPanels[category] + "/Button_Option_" + std::to_string(level + 1));
    }
    /// Opens the category, buys the level and chooses it.
    void buyAndChoose(int category, int level) {
        // The same option is tapped twice on purpose: while locked it brings up the prompt, and
        // once owned it is chosen. The caller must have given the run enough money.
        tapHandle(category);
        tapOption(category, level);
        tap("UI Root/Prompt_Buy/Button_Buy");
        tapOption(category, level);
    }
    /// A key pressed for a frame and let go, then time for a panel to slide.
    void key(Key k) {
        // Held for a single frame, so it counts as one press. The whole call takes 26 frames,
        // about 0.43 s, which tests that time an exit have to include.
        input->injectKey(k, true);
        frames(1);
        input->injectKey(k, false);
        frames(25);
    }
    // Also false when a parent is hidden. To read a widget's own flag, whatever its panel does,
    // tests use activeSelf() instead.
    [[nodiscard]] bool active(const std::string& path) const { return object(path).activeInHierarchy(); }
    [[nodiscard]] std::string text(const std::string& path) const {
        return std::string(object(path).getComponent<Label>()->text());
    }
    // The filled share of the category's bar, a quarter for each step: level 0 gives 0.25, level 1
    // gives 0.5, level 2 gives 0.75.
    [[nodiscard]] float meter(int category) const {
        return object(std::string("UI Root/Background/") + kHandles[category] + "/CurrentValue/Meter")
            .getComponent<Sprite>()
            ->fillAmount();
    }
    // Decodes straight from the settings store, so it shows what was saved and not what the garage
    // holds in memory. The cast is there because this method is const and the log is fetched from
    // a non-const runtime.
    [[nodiscard]] std::vector<std::int32_t> storedOwned(const char* key) const {
        return StoredArrays(*prefs, const_cast<Runtime&>(rt).log()).GetIntArray(key);
    }
};

// The process id in the name keeps test processes running side by side off each other's file.
struct GarageFile : ::testing::Test {
    fs::path file = fs::temp_directory_path() / ("garage-test-" + std::to_string(::getpid()) + ".db");
    void TearDown() override {
        // The tests of one process share this name, so the file must go after each of them. The
        // suffixes are the database's side files; removing one that does not exist is not an
        // error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    }
};

// With nothing stored, the garage writes its defaults itself: the owned set and a chosen level 0
// for each category, and the matching figures in the statics.
TEST(Garage, FirstVisitStoresTheFreshSetAndLevelZero) {
    GarageRun run({});
    for (const GarageCategoryInfo& c : garageCategories()) {
        EXPECT_EQ(run.prefs->getString(c.ownedKey), kFresh) << c.ownedKey;
        EXPECT_TRUE(run.prefs->hasKey(c.chosenKey));
        EXPECT_EQ(run.prefs->getInt(c.chosenKey), 0);
        EXPECT_FLOAT_EQ(run.meter(static_cast<int>(c.category)), 0.25f);
    }
    EXPECT_EQ(S::carSpeed_Top, 80);
    // At level 0 both steering figures are equal; a bought level moves them apart.
    EXPECT_EQ(S::carSTEER_Min, 20);
    EXPECT_EQ(S::carSTEER_Max, 20);
    EXPECT_EQ(S::carTexture, 0);
    EXPECT_EQ(S::tyreTexture, 0);
    EXPECT_EQ(S::currentLoadedScene, S::SCENE_GARAGE);
    EXPECT_EQ(S::currentGameState, S::NOT_IN_SCENE);
    EXPECT_EQ(run.garage->currentScene, G::MAIN_SCREEN);
    EXPECT_FALSE(run.active("UI Root/Prompt_Buy"));
}

// With no money nothing can be bought, so each level stays locked and all fifteen offers can be
// read in one run.
TEST(Garage, EveryLockedLevelIsOfferedAtItsPrice) {
    GarageRun run({}, 0);
    // One row for each category, one column for each of levels 1 to 3; level 0 has no price
    // because it is owned from the start.
    const int kPrices[5][3] = {
        {3000, 8000, 16000}, {1000, 6000, 10000}, {2000, 6000, 15000}, {400, 1200, 2500}, {1000, 3000, 5000}};
    for (int c = 0; c < 5; ++c) {
        run.tapHandle(c);
        // The panel screens are numbered in a row from the speed panel, in category order.
        EXPECT_EQ(run.garage->currentScene, G::TOP_SPEED_OPTIONS + c);
        for (int level = 1; level <= 3; ++level) {
            run.tapOption(c, level);
            ASSERT_TRUE(run.active("UI Root/Prompt_Buy")) << c << " " << level;
            EXPECT_EQ(run.text("UI Root/Prompt_Buy/itemCost/Label"), std::to_string(kPrices[c][level - 1]));
            EXPECT_EQ(run.text("UI Root/Prompt_Buy/inAccount/Label"), "0");
            // Items are numbered four to a category: steering (2) at level 3 is the first item
            // plus 11.
            EXPECT_EQ(run.garage->itemToBuy, G::CAT_SPEED_ITEM_0 + 4 * c + level);
            // The prompt has to go before the next option is tapped, since it disables the options
            // while it is open.
            run.tap("UI Root/Prompt_Buy/Button_Cancel");
            EXPECT_FALSE(run.active("UI Root/Prompt_Buy"));
        }
    }
}

// The cases sit on the edge of the price: 8000 buys speed level 2, 7999 does not. Levels may also
// be bought out of order, and only speed levels add to the car's value.
TEST(Garage, BuyingNeedsTheWholePriceAndSavesAtOnce) {
    const struct {
        int category, level, money;
        bool bought;
        int carValueGain;
    } kCases[] = {
        {0, 2, 8000, true, 1},  {0, 2, 7999, false, 0}, {0, 1, 3000, true, 1},  {0, 3, 20000, true, 1},
        {1, 3, 10000, true, 0}, {1, 1, 999, false, 0},  {2, 3, 15000, true, 0}, {3, 1, 400, true, 0},
        {3, 3, 2499, false, 0}, {4, 2, 3000, true, 0},  {4, 3, 4999, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " level " << c.level << " money " << c.money);
        GarageRun run({}, c.money);
        const GarageCategoryInfo& info = garageCategories()[static_cast<std::size_t>(c.category)];
        // Read before the purchase, so the checks below measure the change and do not depend on
        // the starting figure.
        const int carValue = S::totalCarValue;
        const float topSpeed = S::carSpeed_Top;
        run.tapHandle(c.category);
        run.tapOption(c.category, c.level);
        const bool affordable = c.money >= garagePrice(info.category, c.level);
        // The two lines take turns: Short when money is lacking, Note when the price is covered.
        EXPECT_EQ(run.active("UI Root/Prompt_Buy/Short"), !affordable);
        EXPECT_EQ(run.active("UI Root/Prompt_Buy/Note"), affordable);
        run.tap("UI Root/Prompt_Buy/Button_Buy");
        const int spent = c.bought ? garagePrice(info.category, c.level) : 0;
        EXPECT_EQ(S::currentMoney, c.money - spent);
        // Read from the store right after the tap, with no scene change between, so saving later,
        // for example on exit, would fail here.
        EXPECT_EQ(run.prefs->getInt("currentMoney"), c.money - spent);
        EXPECT_EQ(run.active("UI Root/Prompt_Buy"), !c.bought) << "short money keeps the prompt open";
        EXPECT_EQ(S::totalCarValue, carValue + c.carValueGain);
        EXPECT_EQ(run.prefs->getInt("totalCarValue"), carValue + c.carValueGain);
        // Level 0 is owned throughout. A purchase sets only the bought level's entry, so buying
        // level 3 gives 1, 0, 0, 1.
        std::vector<std::int32_t> owned{1, 0, 0, 0};
        if (c.bought) owned[static_cast<std::size_t>(c.level)] = 1;
        EXPECT_EQ(run.storedOwned(info.ownedKey), owned);
        EXPECT_EQ(run.text("UI Root/Background/Money/Label"), std::to_string(c.money - spent));
        // Bought, not chosen: the old level stays in use.
        EXPECT_EQ(run.garage->CurrentSelected(info.category), 0);
        EXPECT_EQ(S::carSpeed_Top, topSpeed);
        EXPECT_FLOAT_EQ(run.meter(c.category), 0.25f);
        // The lock mark's own flag is read, so the result depends on the purchase and not on
        // whether the panel is showing.
        EXPECT_EQ(run.object(std::string("UI Root/") + kPanels[c.category] + "/Button_Option_" +
                             std::to_string(c.level + 1) + "/IsLocked")
                      .activeSelf(),
                  !c.bought);
    }
}

TEST(Garage, ChoosingAnOwnedLevelAppliesAndStoresIt) {
    GarageRun run({}, 30000);
    run.buyAndChoose(0, 2);
    EXPECT_EQ(S::carSpeed_Top, 120);
    EXPECT_EQ(run.prefs->getInt("speed_CurrentSelected"), 2);
    EXPECT_FLOAT_EQ(run.meter(0), 0.75f);
    EXPECT_TRUE(run.active("UI Root/Options_TopSpeed/Button_Option_3/IsSelected"));
    EXPECT_FALSE(run.active("UI Root/Options_TopSpeed/Button_Option_1/IsSelected"));

    // Paint and tyres dress the show car: the body and wheel materials take the texture.
    run.buyAndChoose(1, 3);
    run.buyAndChoose(4, 1);
    EXPECT_EQ(S::carTexture, 3);
    EXPECT_EQ(S::tyreTexture, 1);
    // Reads the material shared by the part's renderer and compares the very texture object the
    // resources hand out. File numbers run one above the level: paint level 3 shows car_4, tyre
    // level 1 shows car_2.
    auto texture = [&](const char* part) {
        return run.object(std::string("Car/") + part).getComponent<MeshRenderer>()->sharedMaterial()->mainTexture();
    };
    EXPECT_EQ(texture("Body"), run.rt.resources().load<Texture>("Texture/car_4"));
    EXPECT_EQ(texture("RL_Wheel"), run.rt.resources().load<Texture>("Texture/car_2"));

    // Steering: a chosen level sets both figures of the lock.
    run.buyAndChoose(2, 1);
    EXPECT_EQ(S::carSTEER_Min, 15);
    EXPECT_EQ(S::carSTEER_Max, 21);
    // Choosing costs nothing: 30000 less the four purchases, 21000 in all, leaves 9000.
    EXPECT_EQ(S::currentMoney, 30000 - 8000 - 10000 - 1000 - 2000);
}

TEST(Garage, PanelsSwapAndTheOpenOneIgnoresItsHandle) {
    GarageRun run({});
    run.tapHandle(0);
    auto* speed = run.object("UI Root/Options_TopSpeed").getComponent<Animation>();
    EXPECT_FALSE(speed->isPlaying()) << "the slide has finished";
    // The handler is called directly because a tap would run 25 frames, and by then a replayed
    // slide would have finished unseen.
    run.garage->Clicked_GetSpeedOptions();
    EXPECT_FALSE(speed->isPlaying()) << "tapping the open panel's handle replays nothing";
    run.garage->Clicked_GetSteerOptions();
    EXPECT_TRUE(speed->isPlaying("Options_Out"));
    EXPECT_TRUE(run.object("UI Root/Options_Steer").getComponent<Animation>()->isPlaying("Options_In"));
    EXPECT_EQ(run.garage->currentScene, G::STEER_OPTIONS);
    // Lets the steering panel arrive, since the tap aims at where its button stands at that
    // moment.
    run.frames(25);
    run.tap("UI Root/Options_Steer/Button_Ok");
    EXPECT_EQ(run.garage->currentScene, G::MAIN_SCREEN);
}

// The bounds are one unit below the price and exactly on it. The missing sum is price less money,
// so 2999 against 3000 is short by 1.
TEST(Garage, BuyIsBrightOnlyWhenTheMoneyCoversThePriceAndTheShortLineSaysWhatIsMissing) {
    struct Case {
        int money;
        bool bright;
        const char* shortLine;
    };
    const Case cases[] = {{1000, false, "Short by 2000: deliver more fares to buy it."},
                          {2999, false, "Short by 1: deliver more fares to buy it."},
                          {3000, true, ""},
                          {20000, true, ""}};
    for (const Case& c : cases) {
        GarageRun run({}, c.money);
        run.tapHandle(0);
        run.tapOption(0, 1);  // top speed level 1: 3000
        ASSERT_TRUE(run.active("UI Root/Prompt_Buy")) << c.money;
        const Sprite* buy = run.object("UI Root/Prompt_Buy/Button_Buy").getComponent<Sprite>();
        const Label* caption = run.object("UI Root/Prompt_Buy/Button_Buy/Caption").getComponent<Label>();
        EXPECT_EQ(buy->color() == screenColors::kButtonGreen, c.bright) << c.money;
        EXPECT_EQ(caption->color() == screenColors::kPanelText, c.bright) << c.money;
        EXPECT_EQ(run.active("UI Root/Prompt_Buy/Short"), !c.bright) << c.money;
        if (!c.bright) {
            EXPECT_EQ(run.text("UI Root/Prompt_Buy/Short"), c.shortLine);
        }
    }
    // Money that arrives while the prompt is open brightens BUY.
    GarageRun run({}, 1000);
    run.tapHandle(0);
    run.tapOption(0, 1);
    // The money is changed behind the garage's back. One frame must be enough, which means that
    // the open prompt compares money and price as it updates, not only when it opens.
    S::currentMoney = 3000;
    run.frames(1);
    EXPECT_EQ(run.object("UI Root/Prompt_Buy/Button_Buy").getComponent<Sprite>()->color(), screenColors::kButtonGreen);
    EXPECT_FALSE(run.active("UI Root/Prompt_Buy/Short"));
    EXPECT_TRUE(run.active("UI Root/Prompt_Buy/Note"));
}

TEST(Garage, TheBuyPromptBlocksThePanelsOptions) {
    GarageRun run({}, 0);
    run.tapHandle(3);
    run.tapOption(3, 2);
    // Takes the button's number, counted from 1, not the level.
    auto collider = [&](int level) {
        return run.object("UI Root/Options_Repair/Button_Option_" + std::to_string(level))
            .getComponent<TouchCollider>();
    };
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(collider(n)->enabled());
    run.tap("UI Root/Prompt_Buy/Button_Buy");  // 0 money: nothing happens
    EXPECT_TRUE(run.active("UI Root/Prompt_Buy"));
    // A purchase that fails must leave the options blocked as well as the prompt open; only
    // closing the prompt gives them back.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(collider(n)->enabled());
    run.tap("UI Root/Prompt_Buy/Button_Cancel");
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(collider(n)->enabled());
    EXPECT_EQ(run.garage->currentScene, G::REPAIR_OPTIONS);
}

// Repair levels toughen the taxi and mend it between rounds: the cards say
// so, the panel shows the taxi's health, and the level in use reaches the round.
TEST(Garage, TheRepairLevelInUseGoesToTheRoundAndItsCardsSayWhatItDoes) {
    // The health is set before the garage is built, so the hint has to come from the taxi's state
    // and not from a fixed text.
    GarageRun run({}, 5000, [] { S::totalCarHealth = 64; });
    EXPECT_EQ(run.text("UI Root/Options_Repair/Hint"), "Your taxi's health: 64%");
    const struct {
        int option;
        const char* value;
        const char* detail;
    } kCards[] = {
        {1, "Stock body", "mends 20% a round"},
        {2, "-25% damage", "mends 40% a round"},
        {3, "-50% damage", "mends 70% a round"},
        {4, "-70% damage", "mends all each round"},
    };
    for (const auto& c : kCards) {
        const std::string card = "UI Root/Options_Repair/Button_Option_" + std::to_string(c.option);
        EXPECT_EQ(run.text(card + "/Value"), c.value);
        EXPECT_EQ(run.text(card + "/Detail"), c.detail);
    }
    EXPECT_EQ(S::carRepair, 0);
    run.buyAndChoose(3, 2);
    EXPECT_EQ(S::currentMoney, 5000 - 1200);
    EXPECT_EQ(S::carRepair, 2);
    EXPECT_EQ(run.prefs->getInt("repair_CurrentSelected"), 2);
    // Cleared first, so that a 2 afterwards can only have come from the stored choice.
    S::carRepair = 0;
    loadGarageChoices(*run.prefs);  // as the round's taxi reads them
    EXPECT_EQ(S::carRepair, 2);
}

TEST_F(GarageFile, OwnedAndChosenLevelsOutliveARestart) {
    {
        // The inner scope ends the first run, and with it its store and statics, before the same
        // file is opened again.
        GarageRun run(file, 20000);
        run.buyAndChoose(0, 1);
        run.buyAndChoose(1, 2);
        run.tapOption(2, 3);  // the steering panel is not open: nothing
        EXPECT_EQ(S::currentMoney, 20000 - 3000 - 6000);
    }
    // No money is passed, so the 11000 below must come from the file: 20000 less 3000 for speed
    // level 1 and 6000 for paint level 2.
    GarageRun again(file);
    EXPECT_EQ(S::currentMoney, 11000);
    EXPECT_EQ(again.garage->speed_TotalUnlocked, (G::Levels{1, 1, 0, 0}));
    EXPECT_EQ(again.garage->texture_TotalUnlocked, (G::Levels{1, 0, 1, 0}));
    EXPECT_EQ(again.garage->steer_TotalUnlocked, (G::Levels{1, 0, 0, 0}));
    EXPECT_EQ(again.garage->speed_CurrentSelected, 1);
    EXPECT_EQ(again.garage->texture_CurrentSelected, 2);
    EXPECT_EQ(S::carSpeed_Top, 100);
    EXPECT_EQ(S::carTexture, 2);
    EXPECT_FLOAT_EQ(again.meter(0), 0.5f);
    EXPECT_FALSE(again.object("UI Root/Options_TopSpeed/Button_Option_2/IsLocked").activeSelf());
    EXPECT_TRUE(again.object("UI Root/Options_TopSpeed/Button_Option_3/IsLocked").activeSelf());
    EXPECT_EQ(again.prefs->getString("speed_TotalUnlocked"), "AQEAAAABAAAAAAAAAAAAAAA=");
}

TEST_F(GarageFile, ADamagedOwnedArrayKeepsTheChosenLevelAndIsNotOverwritten) {
    {
        // This run writes sound defaults first; two owned arrays are then spoilt in different
        // ways, one that cannot be decoded and one that is too short.
        GarageRun first(file);
        (void)first.prefs->setString("speed_TotalUnlocked", "not base64");
        (void)first.prefs->setString("tyre_TotalUnlocked", StoredArrays::Encode(std::vector<std::int32_t>{1, 1}));
        (void)first.prefs->setInt("speed_CurrentSelected", 2);
    }
    GarageRun run(file);
    EXPECT_TRUE(run.logLines.contains("Corrupt preference file for speed_TotalUnlocked"));
    EXPECT_TRUE(run.logLines.contains("speed_TotalUnlocked had 0 entries"));
    EXPECT_TRUE(run.logLines.contains("tyre_TotalUnlocked had 2 entries"));
    // Nothing could be read, so the set is rebuilt from level 0 and the chosen level 2. A player
    // thus keeps the level in use even when the list of owned ones is lost.
    EXPECT_EQ(run.garage->speed_TotalUnlocked, (G::Levels{1, 0, 1, 0}));
    // The short array keeps its two entries, and the missing ones count as locked.
    EXPECT_EQ(run.garage->tyre_TotalUnlocked, (G::Levels{1, 1, 0, 0}));
    EXPECT_EQ(S::carSpeed_Top, 120);
    EXPECT_EQ(run.prefs->getString("speed_TotalUnlocked"), "not base64") << "kept until the next purchase";
}

TEST(Garage, AsksForATopBannerBeforeItsFirstFrame) {
    // Starts as true so that the check proves the hook ran and found no banner yet.
    bool bannerBefore = true;
    GarageRun run({}, -1, [&] {
        AdEngine::_instance->bannerPriority = {AdEngine::kVendorNetwork};
        bannerBefore = AdEngine::_instance->is_banner;
    });
    EXPECT_FALSE(bannerBefore);
    EXPECT_TRUE(AdEngine::_instance->is_banner);
}

TEST(Garage, ExitAsksForOneInterstitialAndTheRoundHalfASecondLater) {
    int interstitials = 0;
    GarageRun run({}, -1, [&] {
        // Makes the engine believe that it is online, whatever the machine running the test has.
        AdEngine::_instance->reachability = [] { return InternetReachability::ViaLocalAreaNetwork; };
        AdEngine::_instance->fulladPriority = {AdEngine::kVendorNetwork};
        AdEngine::OnInterLoadingAd.subscribe([&] { ++interstitials; });
    });
    // Opening the garage must not ask for an interstitial; only leaving it does.
    EXPECT_EQ(interstitials, 0);
    run.tap("UI Root/Background/Button_Exit");
    EXPECT_EQ(interstitials, 1);
    // With the 25 frames of the tap this makes 35, about 0.58 s, just past the half second. The
    // count is checked again afterwards because loading the round must not ask a second time.
    run.frames(10);
    EXPECT_EQ(run.loaded, "Scene_Game");
    EXPECT_EQ(interstitials, 1);
}

TEST(Garage, TheRoundLoadsHalfASecondAfterTheExit) {
    GarageRun run({});
    run.tapHandle(2);
    // Called directly, so the half second is counted from this point without the frames a tap
    // would add.
    run.garage->Clicked_Exit();
    EXPECT_TRUE(run.object("UI Root/Options_Steer").getComponent<Animation>()->isPlaying("Options_Out"));
    run.frames(27);  // 0.45 s
    EXPECT_EQ(run.loaded, "");
    // 32 frames in all, about 0.53 s: together with the check at 0.45 s this brackets the delay.
    run.frames(5);
    EXPECT_EQ(run.loaded, "Scene_Game");
}

// Follows the choices through to the real round: what was bought in the garage must show in the
// car's gauge limit, steering curve and body texture.
TEST(Garage, TheRoundsTaxiDrivesWithTheChosenLevels) {
    GarageRun run({}, 40000, {}, true);
    run.buyAndChoose(0, 3);
    run.buyAndChoose(2, 2);
    run.buyAndChoose(1, 1);
    run.tap("UI Root/Background/Button_Exit");
    run.frames(20);
    ASSERT_EQ(run.rt.activeScene(), "Scene_Game");
    auto* car = run.rt.find("Car")->getComponent<PlayerCarController>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->_vehicleTorque.maxGaugeSpeed, 150);
    const AnimationCurve& lock = car->_vehicleSettings.angle_x_Velocity;
    // The curve holds shares of the full lock, so it is scaled to degrees: steering level 2 gives
    // 22 at rest and 20 at a speed of 150.
    EXPECT_NEAR(lock.evaluate(0) * kFullLockDegrees, 22, 1e-3f);
    EXPECT_NEAR(lock.evaluate(150) * kFullLockDegrees, 20, 1e-3f);
    EXPECT_EQ(run.object("Car/Body").getComponent<MeshRenderer>()->sharedMaterial()->mainTexture(),
              run.rt.resources().load<Texture>("Texture/car_2"));
}

TEST(Garage, EnterDrivesFromTheMainScreen) {
    GarageRun run({});
    // No arrow key comes first, so this also shows that the focus starts on the drive button.
    run.key(Key::Enter);
    run.frames(35);
    EXPECT_EQ(run.loaded, "Scene_Game");
}

TEST(Garage, TheKeysOpenAPanelOfferALevelAndCloseEachLayerInTurn) {
    // 1000 is less than the 3000 of speed level 1, so the purchase attempted by key has to fail.
    GarageRun run({}, 1000);
    run.key(Key::Down);  // from DRIVE round to the first handle
    run.key(Key::Enter);
    EXPECT_EQ(run.garage->currentScene, G::TOP_SPEED_OPTIONS);
    run.key(Key::Tab);  // the panel's first card (level 0), then level 1
    run.key(Key::Right);
    run.key(Key::Enter);
    ASSERT_TRUE(run.active("UI Root/Prompt_Buy"));
    EXPECT_EQ(run.garage->itemToBuy, G::CAT_SPEED_ITEM_1);
    run.key(Key::Enter);  // BUY: the money is short, the prompt stays
    EXPECT_TRUE(run.active("UI Root/Prompt_Buy"));
    EXPECT_EQ(S::currentMoney, 1000);
    run.key(Key::Escape);  // cancels the prompt only
    EXPECT_FALSE(run.active("UI Root/Prompt_Buy"));
    EXPECT_EQ(run.garage->currentScene, G::TOP_SPEED_OPTIONS);
    run.key(Key::Escape);  // closes the panel only
    EXPECT_EQ(run.garage->currentScene, G::MAIN_SCREEN);
    // Longer than the exit delay: had either Escape also reached the main screen, the menu would
    // have loaded by now.
    run.frames(40);
    EXPECT_EQ(run.loaded, "");
    run.key(Key::Up);  // from DRIVE back to the last handle: tyres
    run.key(Key::Enter);
    EXPECT_EQ(run.garage->currentScene, G::TYRE_OPTIONS);
    run.key(Key::Enter);  // OK closes it
    EXPECT_EQ(run.garage->currentScene, G::MAIN_SCREEN);
    run.key(Key::Escape);
    run.frames(40);
    EXPECT_EQ(run.loaded, "Scene_MainMenu");
}

TEST(Garage, AnOpenPanelTakesTheKeysFromTheMainScreen) {
    GarageRun run({}, 5000);
    run.tapHandle(1);     // paint, by touch
    run.key(Key::Enter);  // OK of the paint panel, not DRIVE
    // Long enough for a round to load if the key had also reached the drive button under the
    // panel.
    run.frames(40);
    EXPECT_EQ(run.garage->currentScene, G::MAIN_SCREEN);
    EXPECT_EQ(run.loaded, "");
    run.tapHandle(1);
    run.key(Key::Down);
    run.key(Key::Down);
    run.key(Key::Enter);  // paint level 1: offered
    run.key(Key::Enter);  // and bought
    // Paint level 1 costs 1000. The Enter that brought up the prompt did not buy as well; it took
    // the second press.
    EXPECT_EQ(S::currentMoney, 4000);
    EXPECT_FALSE(run.active("UI Root/Prompt_Buy"));
    EXPECT_EQ(run.garage->texture_TotalUnlocked[1], 1);
    run.key(Key::Enter);  // the focus stays on the card: now owned, it is chosen
    EXPECT_EQ(run.garage->texture_CurrentSelected, 1);
}

TEST(Garage, TheBackKeyLeavesForTheMenu) {
    GarageRun run({});
    run.input->injectKey(Key::Escape, true);
    run.frames(1);
    run.input->injectKey(Key::Escape, false);
    // 27 frames after the press, 0.45 s, nothing has loaded; at 33 frames, 0.55 s, the menu has.
    // Leaving for the menu takes the same half second as leaving for the round.
    run.frames(26);
    EXPECT_EQ(run.loaded, "");
    run.frames(6);
    EXPECT_EQ(run.loaded, "Scene_MainMenu");
}

TEST(Garage, TheTimeButtonStepsThroughTheTimesOfDayAndStoresEach) {
    GarageRun run({});
    const std::string caption = "UI Root/Background/Button_TimeOfDay/Caption";
    EXPECT_EQ(run.text(caption), "TIME: DAY");
    EXPECT_EQ(storedTimeOfDayMode(run.prefs), TimeOfDayMode::Day);
    const struct {
        const char* caption;
        const char* stored;
    } steps[] = {{"TIME: DUSK", "dusk"}, {"TIME: NIGHT", "night"}, {"TIME: CLOCK", "clock"}, {"TIME: DAY", "day"}};
    for (const auto& step : steps) {
        run.tap("UI Root/Background/Button_TimeOfDay");
        EXPECT_EQ(run.text(caption), step.caption);
        EXPECT_EQ(run.prefs->getString(kTimeOfDayKey), step.stored);
    }
}

TEST(Garage, TheTimeButtonShowsTheStoredChoice) {
    GarageRun run({});
    // Written to the store and not through the button, so the caption can only be right if the
    // garage reads the stored choice when the scene is loaded again.
    storeTimeOfDayMode(*run.prefs, TimeOfDayMode::Night);
    run.rt.loadSceneImmediately("Scene_Garage");
    run.frames(2);
    EXPECT_EQ(run.text("UI Root/Background/Button_TimeOfDay/Caption"), "TIME: NIGHT");
}

}  // namespace
}  // namespace taxi
