#include "hud/MiniMapScript.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/ui/Gui.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {
using S = Controller_StaticValues;
}

Vec2 MiniMapScript::fittedFrame(float width, float height) {
    // Each side is limited by the other: 1000 by 1000 gives 1000 by 562.5, and 1920 by 1080 stays
    // whole.
    return {std::min(width, height * 16 / 9), std::min(height, width * 9 / 16)};
}

// Fractions of the fitted frame, not of the window: in a narrow or portrait
// window the map stays the shape it has in landscape, beside the HUD.
void MiniMapScript::fitScreen() {
    fittedWidth_ = screenWidth(runtime());
    fittedHeight_ = screenHeight(runtime());
    const Vec2 frame = fittedFrame(static_cast<float>(fittedWidth_), static_cast<float>(fittedHeight_));
    const float w = frame.x, h = frame.y;
    mapOffSetX = 0.02f * w;
    mapOffSetY = 0.09f * h;
    // The map has the city's shape: a square city stays square on the screen.
    mapHeight = kMapHeight * h;
    mapWidth = sceneHeight > 0 ? mapHeight * sceneWidth / sceneHeight : mapHeight;
    // Icons keep a readable size on the small map.
    iconSize = kIconShare * mapHeight;
}

void MiniMapScript::awake() { fitScreen(); }

void MiniMapScript::start() {
    fitScreen();
    if (!player) player = runtime().find("Car");
}

Vec2 MiniMapScript::MapPosition(const Vec3& p) const {
    // World z grows upward on the map while GUI y grows downward, hence the subtraction. With a
    // map of 200 and a scene of 500, x 250 and z 125 land at 100, 150.
    return {p.x * mapWidth / sceneWidth, mapHeight - p.z * mapHeight / sceneHeight};
}

float MiniMapScript::HeadingDegrees(const Vec3& forward) {
    // North (world z) is up on the map and east (world x) to the right, so a
    // turn from z toward x is a clockwise turn of the marker.
    if (forward.x * forward.x + forward.z * forward.z < 1e-12f) return 0;
    return std::atan2(forward.x, forward.z) * math::kRad2Deg;
}

void MiniMapScript::fixedUpdate() {
    if (time >= timeGap) {
        time = 0;
        // Steps 1, 2, 3 and back to 1, once per timeGap.
        currentNumber = currentNumber % 3 + 1;
    } else {
        // Qualified because the field time hides the inherited function.
        time += Component::time().deltaTime();
    }
}

void MiniMapScript::drawIcons(const std::vector<ObjectRef>& points, const GuiStyle& one, const GuiStyle& two,
                              const GuiStyle& three) const {
    // Not checked here; onGUI() returns before this call when there is no GUI service.
    Gui* gui = runtime().service<Gui>();
    for (const ObjectRef& ref : points) {
        GameObject* point = ref.get();
        if (!point || !point->activeSelf()) continue;
        const Vec2 at = MapPosition(point->transform().position()) - Vec2(iconHalfSize);
        const Rect r{at.x, at.y, iconSize, iconSize};
        gui->box(r, {}, &one);
        // Styles are stacked, not swapped: phase 2 draws two layers and phase 3 all three.
        if (currentNumber >= 2) gui->box(r, {}, &two);
        if (currentNumber == 3) gui->box(r, {}, &three);
    }
}

void MiniMapScript::onGUI() {
    if (S::currentGameState != S::GAME_PLAY) return;
    Gui* gui = runtime().service<Gui>();
    if (!gui || !gui->drawing()) return;                                                                  // only draws
    if (screenWidth(runtime()) != fittedWidth_ || screenHeight(runtime()) != fittedHeight_) fitScreen();  // resized
    iconHalfSize = iconSize / 2;
    // Everything is drawn inside the map's group, clipped to it; the city
    // shows through the map, not through the icons on it.
    const Color tint = gui->color();
    gui->setColor({tint.r, tint.g, tint.b, tint.a * kMapOpacity});
    gui->beginGroup({mapOffSetX, mapOffSetY, mapWidth, mapHeight}, &miniMap);
    gui->setColor(tint);
    // Pick-up and drop points, by how far they lie.
    drawIcons(pickPoints, sourceIcon, sourceIcon_2, sourceIcon_3);
    drawIcons(dropPoints, destinIcon, destinIcon_2, destinIcon_3);
    // Drawn last: the taxi's marker stays on top of the points it passes,
    // an arrow turned the way the taxi faces.
    if (GameObject* taxi = player.get()) {
        const Transform& t = taxi->transform();
        const float size = iconSize * kMarkerScale;
        const Vec2 at = MapPosition(t.position()) - Vec2(size / 2);
        gui->drawTextureRotated({at.x, at.y, size, size}, playerIcon.normal.background.get(),
                                HeadingDegrees(t.forward()));
    }
    gui->endGroup();
}

}  // namespace taxi
