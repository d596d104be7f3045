// "Scene_MainMenu": the carousel menu and its pages. The scene's "UI Root"
// carries Controller_MainMenu; its children are added by the steps of
// addMainMenuChildren, in drawing order (later ones on top), so that a
// corner widget is one more step there.
#pragma once

#include "content/MenuScreen.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_MainMenu;
class Runtime;

struct MainMenuUi {
    MenuScreen& screen;
    Ref<Controller_MainMenu> menu;
};

/// Adds every child of the menu's "UI Root": menu, pages, prompts.
void addMainMenuChildren(MainMenuUi& ui);

void buildMainMenuScene(Runtime& runtime);

// The steps (MainMenuPages.cpp builds the pages).
void buildMainMenu(MainMenuUi& ui);
void buildAboutMenu(MainMenuUi& ui);
void buildAchievementMenu(MainMenuUi& ui);
void buildLicenceMenu(MainMenuUi& ui);
void buildHelpMenu(MainMenuUi& ui);
void buildLoadingMenu(MainMenuUi& ui);
void buildMenuPrivacyPrompt(MainMenuUi& ui);

}  // namespace taxi
