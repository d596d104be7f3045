// Controller_Garage: the garage scene's screen. The player buys levels 1..3
// of five upgrade categories and picks which owned level of each is in use;
// the chosen levels go into the global state for the next round, owned and
// chosen levels into the stored settings (owned levels as StoredArrays).
// Option panels slide in from the handle buttons; a buy prompt offers a
// locked level. Exit leaves for the round, the back key for the main menu.
#pragma once

#include <array>
#include <cstdint>

#include "menus/GarageCatalog.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class SettingsStore;
class StoredArrays;

class Controller_Garage : public Component {
public:
    using byte = std::uint8_t;
    using Levels = std::array<std::int32_t, kGarageLevels>;

    // Screens.
    static constexpr byte MAIN_SCREEN = 1, TOP_SPEED_OPTIONS = 2, TEXTURE_OPTIONS = 3, STEER_OPTIONS = 4,
                          REPAIR_OPTIONS = 5, TYRE_OPTIONS = 6, NONE = 99;
    // Items a buy prompt offers: category and level.
    static constexpr byte CAT_SPEED_ITEM_0 = 1, CAT_SPEED_ITEM_1 = 2, CAT_SPEED_ITEM_2 = 3, CAT_SPEED_ITEM_3 = 4,
                          CAT_TEXTURE_ITEM_0 = 5, CAT_TEXTURE_ITEM_1 = 6, CAT_TEXTURE_ITEM_2 = 7,
                          CAT_TEXTURE_ITEM_3 = 8, CAT_STEER_ITEM_0 = 9, CAT_STEER_ITEM_1 = 10, CAT_STEER_ITEM_2 = 11,
                          CAT_STEER_ITEM_3 = 12, CAT_REPAIR_ITEM_0 = 13, CAT_REPAIR_ITEM_1 = 14, CAT_REPAIR_ITEM_2 = 15,
                          CAT_REPAIR_ITEM_3 = 16, CAT_TYRE_ITEM_0 = 17, CAT_TYRE_ITEM_1 = 18, CAT_TYRE_ITEM_2 = 19,
                          CAT_TYRE_ITEM_3 = 20;

    byte currentScene = NONE;
    /// Owned levels (1 owned, 0 not), index = level; level 0 is always owned.
    Levels speed_TotalUnlocked{1, 0, 0, 0}, texture_TotalUnlocked{1, 0, 0, 0}, steer_TotalUnlocked{1, 0, 0, 0},
        repair_TotalUnlocked{1, 0, 0, 0}, tyre_TotalUnlocked{1, 0, 0, 0};
    /// Chosen levels 0..3.
    int speed_CurrentSelected = 0, texture_CurrentSelected = 0, steer_CurrentSelected = 0, repair_CurrentSelected = 0,
        tyre_CurrentSelected = 0;
    /// Looked up before the first frame.
    ObjectRef Options_TopSpeed, Options_Textures, Options_Steer, Options_Repair, Options_Tyre, Prompt_Buy;
    byte itemToBuy = NONE;
    int currentCost = 1000;

    // The handle buttons: open a category's panel.
    void Clicked_GetSpeedOptions() { OpenPanel(GarageCategory::Speed); }
    void Clicked_GetTextureOptions() { OpenPanel(GarageCategory::Texture); }
    void Clicked_GetSteerOptions() { OpenPanel(GarageCategory::Steer); }
    void Clicked_GetRepairOptions() { OpenPanel(GarageCategory::Repair); }
    void Clicked_GetTyreOptions() { OpenPanel(GarageCategory::Tyre); }

    // The option buttons: choose an owned level or offer a locked one.
    void Clicked_Speed_0() { ClickedOption(GarageCategory::Speed, 0); }
    void Clicked_Speed_1() { ClickedOption(GarageCategory::Speed, 1); }
    void Clicked_Speed_2() { ClickedOption(GarageCategory::Speed, 2); }
    void Clicked_Speed_3() { ClickedOption(GarageCategory::Speed, 3); }
    void Clicked_Texture_0() { ClickedOption(GarageCategory::Texture, 0); }
    void Clicked_Texture_1() { ClickedOption(GarageCategory::Texture, 1); }
    void Clicked_Texture_2() { ClickedOption(GarageCategory::Texture, 2); }
    void Clicked_Texture_3() { ClickedOption(GarageCategory::Texture, 3); }
    void Clicked_Steer_0() { ClickedOption(GarageCategory::Steer, 0); }
    void Clicked_Steer_1() { ClickedOption(GarageCategory::Steer, 1); }
    void Clicked_Steer_2() { ClickedOption(GarageCategory::Steer, 2); }
    void Clicked_Steer_3() { ClickedOption(GarageCategory::Steer, 3); }
    void Clicked_Repair_0() { ClickedOption(GarageCategory::Repair, 0); }
    void Clicked_Repair_1() { ClickedOption(GarageCategory::Repair, 1); }
    void Clicked_Repair_2() { ClickedOption(GarageCategory::Repair, 2); }
    void Clicked_Repair_3() { ClickedOption(GarageCategory::Repair, 3); }
    void Clicked_Tyre_0() { ClickedOption(GarageCategory::Tyre, 0); }
    void Clicked_Tyre_1() { ClickedOption(GarageCategory::Tyre, 1); }
    void Clicked_Tyre_2() { ClickedOption(GarageCategory::Tyre, 2); }
    void Clicked_Tyre_3() { ClickedOption(GarageCategory::Tyre, 3); }

    // Each panel's OK button: back to the main screen.
    void Clicked_Ok_TopSpeed() { ClosePanel(GarageCategory::Speed); }
    void Clicked_Ok_Texture() { ClosePanel(GarageCategory::Texture); }
    void Clicked_Ok_Steer() { ClosePanel(GarageCategory::Steer); }
    void Clicked_Ok_Repair() { ClosePanel(GarageCategory::Repair); }
    void Clicked_Ok_Tyre() { ClosePanel(GarageCategory::Tyre); }

    /// Buys the offered level when the money covers it; saves at once either way.
    void Clicked_Buy();
    void Clicked_Cancel();
    /// Leaves for the round: one interstitial, "Scene_Game" 0.5 s later.
    void Clicked_Exit();

    // Panel refreshes: lock badges, selection marks, meter and the level's effect.
    void SetInitial_Speed() { SetInitial(GarageCategory::Speed); }
    void SetInitial_Texture() { SetInitial(GarageCategory::Texture); }
    void SetInitial_Steer() { SetInitial(GarageCategory::Steer); }
    void SetInitial_Repair() { SetInitial(GarageCategory::Repair); }
    void SetInitial_Tyre() { SetInitial(GarageCategory::Tyre); }
    void SetInitial(GarageCategory category);

    void SetBuyPrompt(int cost);
    void HideBuyPrompt();
    /// The current screen's buttons ignore touches (Deactivate) or take them again (Activate).
    void Deactivate() { SetButtonsActive(false); }
    void Activate() { SetButtonsActive(true); }
    void LaunchGameScene();
    void LauchMenu();

    [[nodiscard]] Levels& TotalUnlocked(GarageCategory category);
    [[nodiscard]] int& CurrentSelected(GarageCategory category);
    /// The panel screen code of a category, and the category of a panel code (none for others).
    [[nodiscard]] static byte PanelCode(GarageCategory category);
    [[nodiscard]] static byte ItemCode(GarageCategory category, int level);

    void awake() override;
    void start() override;
    void update() override;

private:
    void LoadLevels(SettingsStore& store);
    void ClickedOption(GarageCategory category, int level);
    void OpenPanel(GarageCategory category);
    void ClosePanel(GarageCategory category);
    void MakeGo();
    void PlayPanel(byte screen, const char* clip);
    void SetButtonsActive(bool on);
    /// The keys go to the screen that has the player's attention: the main
    /// screen or the open panel (the buy prompt answers them over either).
    void FollowKeys();
    /// Escape and the back key: cancel the buy prompt, close the open panel,
    /// or leave for the main menu.
    void Back();
    void StoreChosen(GarageCategory category);
    void ShowMoney();
    [[nodiscard]] ObjectRef& Panel(GarageCategory category);
    [[nodiscard]] SettingsStore* Settings() const;

    int shownMoney_ = -1;
};

}  // namespace taxi
