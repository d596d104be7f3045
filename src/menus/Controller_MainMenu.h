// Controller_MainMenu: the main menu of "Scene_MainMenu". A carousel of
// options (play, sound, achievements, licences, help) turned by its side
// buttons or a horizontal swipe; the about, achievements, licence, help and
// loading pages; the privacy policy prompt; the back key, which at the menu
// itself raises the exit prompt of BootController.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class Label;

class Controller_MainMenu : public Component {
public:
    using byte = std::uint8_t;
    // Menu codes.
    static constexpr byte MAIN_MENU = 1, ACHI_MENU = 2, ABOUT_MENU = 3, LICE_MENU = 4, HELP_MENU = 5, LOAD_MENU = 6,
                          EXIT_MENU = 7, NONE = 99;

    ObjectRef gameObject_MainMenu, gameObject_AboutMenu, gameObject_AchieMenu, gameObject_LicenseMenu,
        gameObject_HelpMenu, gameObject_LoadMenu, PrivacyPolicyPromt, ResetScrollView;
    ObjectRef button_Current, button_Prev, button_Next;
    Ref<Label> achievementDetail;

    byte currentMenu = NONE;
    byte currentLicenceShow = 1;
    byte totalOptionButton = 6;
    byte currentOptionButton = 2;
    byte prevOptionButton = 6;
    byte nextOptionButton = 3;
    /// Shortest horizontal swipe that turns the carousel, pixels.
    float touchThreshhold_X = 0;
    Vec2 touch_StartPos{0}, touch_EndPos{0};
    float touch_StartTime = 0, touch_EndTime = 0;
    float currentTime = 0;
    int totalLicence = 1;

    Controller_MainMenu();

    void Clicked_CurrentButton();
    void Clicked_Prev();
    void Clicked_Next();
    void Clicked_Play();
    void Clicked_About();
    void Clicked_Sound();
    void Clicked_Achievement();
    void Clicked_License();
    void Clicked_Help();
    void Clicked_Back();
    void Clicked_Back_AchieMenu();
    void Clicked_Back_AboutMenu();
    void Clicked_Back_LiceMenu();
    void Clicked_Back_HelpMenu();
    void Clicked_NextLicence();
    void Clicked_PrevLicence();
    /// Badge n (1..16) shows its detail text.
    void Clicked_Achieve(int n);
    void Clicked_Achieve_1() { Clicked_Achieve(1); }
    void Clicked_Achieve_2() { Clicked_Achieve(2); }
    void Clicked_Achieve_3() { Clicked_Achieve(3); }
    void Clicked_Achieve_4() { Clicked_Achieve(4); }
    void Clicked_Achieve_5() { Clicked_Achieve(5); }
    void Clicked_Achieve_6() { Clicked_Achieve(6); }
    void Clicked_Achieve_7() { Clicked_Achieve(7); }
    void Clicked_Achieve_8() { Clicked_Achieve(8); }
    void Clicked_Achieve_9() { Clicked_Achieve(9); }
    void Clicked_Achieve_10() { Clicked_Achieve(10); }
    void Clicked_Achieve_11() { Clicked_Achieve(11); }
    void Clicked_Achieve_12() { Clicked_Achieve(12); }
    void Clicked_Achieve_13() { Clicked_Achieve(13); }
    void Clicked_Achieve_14() { Clicked_Achieve(14); }
    void Clicked_Achieve_15() { Clicked_Achieve(15); }
    void Clicked_Achieve_16() { Clicked_Achieve(16); }
    void OnPrivacyClick();
    void OnprivacyBackClick();
    void Clicked_Social() {}
    void Clicked_Share() {}

    /// The text badge n (1..16) shows; empty outside that range.
    static const char* AchievementText(int n);
    /// The sprite a carousel button shows for an option code.
    static const char* OptionSprite(int option);

    void IncOption();
    void DecOption();
    void ChangeTexture();
    void ShowLicence();

    void start() override;
    void update() override;

private:
    void OpenMenu(const ObjectRef& menu, byte code);
    void CloseMenu(const ObjectRef& menu);
    void LoadGarage();
    void BackKey();
    void Swipe();
};

}  // namespace taxi
