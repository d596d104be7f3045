// The root's units: the reference height fills the screen; with a reference
// width the whole reference size fits, so narrow and portrait windows gain height.
#include <gtest/gtest.h>

#include "platform/ui/UiRoot.h"

namespace taxi {
namespace {

TEST(UiRoot, AReferenceWidthFitsTheLayoutIntoANarrowWindow) {
    UiRoot r(720);
    struct Row {
        int w, h;
        float width;
        bool fitted;
        float k;
    };
    for (const Row& row :
         {Row{1280, 720, 0, false, 1}, Row{800, 480, 0, false, 480.0f / 720}, Row{800, 480, 1280, true, 800.0f / 1280},
          Row{1080, 2340, 1280, true, 1080.0f / 1280}, Row{2560, 720, 1280, true, 1}}) {
        r.setReferenceWidth(row.width);
        EXPECT_FLOAT_EQ(r.pixelsPerUnit(row.w, row.h), row.k) << row.w << "x" << row.h;
        const Vec2 size = r.uiSize(row.w, row.h);
        if (row.fitted) {
            EXPECT_GE(size.x, 1280 - 1e-3f);
        }
        EXPECT_GE(size.y, 720 - 1e-3f);
    }
}

}  // namespace
}  // namespace taxi
