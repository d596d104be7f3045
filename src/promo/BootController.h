// BootController: the boot component and the exit prompt. It sits on an
// object of the first scene that lives for the whole run, asks the host
// about sign-in and hides the host's splash view; while the main menu has
// raised `is_show_prompt` it draws the exit prompt in the GUI pass: quit,
// rate the game, back, the maker's other games and, when a rewarded video
// is offered, free coins.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace taxi {

class GuiSkin;
class Texture;

class BootController : public Component {
public:
    /// The prompt is drawn; the main menu sets it, the prompt's buttons clear it.
    static inline bool is_show_prompt = false;
    /// The main menu is to come back; the prompt sets it, the main menu clears it.
    static inline bool is_active_menu = false;
    /// The prompt's skin, the resource "New GUISkin".
    static inline std::shared_ptr<const GuiSkin> ads_skin;
    static inline std::string AppID;

    /// The store pages the rate and other-games buttons open (settings of the
    /// build); empty ones default to the maker's link service at start-up.
    struct StoreLinks {
        std::string rate;
        std::string developer;
    } storeLinks;

    // The prompt's pictures (scene content).
    std::shared_ptr<Texture> game_bg, txt_bg, txt_exit_text, txt_exit, _txt_rateus, txt_back, more_games,
        download_games, games, freecoin;
    /// Draws the pictures again for a screen of w × h pixels, one texel to a
    /// pixel (set by the scene; run when the prompt first shows at a size).
    /// It leaves each picture's size on the 800 × 480 reference in
    /// `pictureSizes`, by order, which the layout then takes in place of the
    /// texture's own size (zero: the texture's size).
    std::function<void(BootController&, float w, float h)> drawPictures;
    std::array<Vec2, 9> pictureSizes{};

    /// Puts the static fields back to their initial values (tests).
    static void ResetStatics();

    /// Waits one second, then hides the host's splash view.
    Routine Hide();
    /// The alternating face of the other-games button, one step a frame.
    void SwipeTexture();
    /// Draws the prompt and answers its buttons (GUI pass).
    void prompt_cp();

    /// Where a prompt element is drawn on a screen of w × h pixels, by its
    /// order (1 = game_bg .. 8 = freecoin) and texture size; on a screen
    /// narrower than 800 × 480 in a centred band of that shape.
    [[nodiscard]] Rect layoutRect(int order, float tw, float th, float w, float h) const;
    /// The rectangle of the picture of that order on a screen of w × h pixels.
    [[nodiscard]] Rect pictureRect(int order, const Texture* t, float w, float h) const;
    /// The face counter, for tests.
    [[nodiscard]] int frameCounter() const { return temp; }

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;

private:
    void openLink(const std::string& url);
    /// The quit button: the prompt goes and the game ends.
    void quitGame();

    float _size = 15;
    Vec2 picturesFor_{0};  // the screen the pictures were last drawn for
    int temp = 0;
    bool is_login = false;
};

}  // namespace taxi
