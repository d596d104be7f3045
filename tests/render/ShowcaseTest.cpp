// The showcase scene rendered offscreen through every layer (3D, widgets,
// GUI pass): the picture must be neither blank nor uniform, and every layer
// must have drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "content/ShowcaseScene.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Gui.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"

namespace taxi {
namespace {

TEST(Showcase, RendersALitSceneWithWidgetsAndTheGuiPass) {
    Runtime runtime;
    RendererOptions options;
    options.window.offscreen = true;
    options.window.width = 320;
    options.window.height = 180;
    auto made = Renderer::create(options, runtime.log());
    ASSERT_NE(made, nullptr);
    runtime.addService(std::make_unique<Screen>(320, 180));
    Renderer& renderer = runtime.addService(std::move(made));
    renderer.setCaptureFrames(true);
    runtime.addService(std::make_unique<Input>(false));
    auto& ui = runtime.addService(std::make_unique<UiSystem>(runtime, &renderer));
    runtime.addService(std::make_unique<Gui>(ui, &renderer));
    runtime.addService(std::make_unique<AudioDevice>(runtime.log()));
    runtime.registerScene(kShowcaseScene, buildShowcaseScene);
    ASSERT_TRUE(runtime.loadSceneImmediately(kShowcaseScene));
    for (int i = 0; i < 3; ++i) runtime.frame(1.0f / 30);

    const Image& frame = renderer.lastFrame();
    ASSERT_EQ(frame.width(), 320);
    std::set<std::uint32_t> colours;
    double sum = 0;
    for (const Rgba8 p : frame.pixels()) {
        colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        sum += p.r + p.g + p.b;
    }
    EXPECT_GT(colours.size(), 200u);  // far from uniform
    const double mean = sum / (3.0 * static_cast<double>(frame.pixels().size()));
    EXPECT_GT(mean, 40);   // not black
    EXPECT_LT(mean, 235);  // not white
    const FrameStats& s = renderer.stats();
    EXPECT_GT(s.drawCalls, 20);
    EXPECT_GT(s.quads2D, 100);  // widgets, text and the GUI box
    // The atlas holds the sprites the screens name.
    for (const char* name : {"for_hire", "booked", "play", "Sound On", "no-sound", "Achivement", "Licence", "Help",
                             "About us", "check_bar", "check_sign", "My_world_ranking_on", "top_ten_off",
                             "month_unselected", "strip_selected", "character_10", "_IN", "_Out"}) {
        EXPECT_TRUE(ui.atlas()->contains(name)) << name;
    }

    if (const char* out = std::getenv("TAXI_SHOWCASE_PNG")) {
        EXPECT_TRUE(frame.writePng(out));
    }
}

}  // namespace
}  // namespace taxi
