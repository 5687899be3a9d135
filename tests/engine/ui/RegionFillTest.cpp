// A background covers the drawing region of every shape with the middle of its art, drawn
// from the part of the SVG it shows.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/pictures/Pictures.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RegionFill.h"

namespace {

using engine::Vec2;

TEST(RegionFill, TheMiddleOfTheArtAtItsOwnScaleOrEnlargedJustEnough) {
    struct Case {
        Vec2 region;
        ui::PictureArea area;
    };
    const Vec2 art{1792, 1822};
    const Case cases[] = {
        {{1024, 768}, {384, 527, 1024, 768}},  // 4:3: the design area
        {{1792, 768}, {0, 527, 1792, 768}},    // 21:9: all of its width
        {{1024, 1820}, {384, 1, 1024, 1820}},  // 9:16: nearly all of its height
        {{3584, 768}, {0, 719, 1792, 384}},    // wider than the art: enlarged twice
        {{1024, 3644}, {640, 0, 512, 1822}},   // taller than the art: enlarged twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.region.x) + " x " + std::to_string(c.region.y));
        const ui::PictureArea a = ui::coveringArea(art, c.region);
        EXPECT_FLOAT_EQ(a.x, c.area.x);
        EXPECT_FLOAT_EQ(a.y, c.area.y);
        EXPECT_FLOAT_EQ(a.width, c.area.width);
        EXPECT_FLOAT_EQ(a.height, c.area.height);
        EXPECT_NEAR(a.width / a.height, c.region.x / c.region.y, 1e-4) << "never stretched";
    }
}

class RegionFillTest : public uitest::UiTest {};

// split.svg is 20 x 60: blue above, green below.
TEST_F(RegionFillTest, APictureShowsOnlyItsAreaAndFollowsTheWindowsShape) {
    auto& pictures = engine_.get<ui::Pictures>();
    const auto top = pictures.rasterise("split", 8, 8, ui::RasterLayout::Rgba, ui::PictureArea{0, 0, 20, 30});
    const auto bottom = pictures.rasterise("split", 8, 8, ui::RasterLayout::Rgba, ui::PictureArea{0, 30, 20, 30});
    ASSERT_TRUE(top && bottom);
    for (std::size_t i = 0; i < top->rgba.size(); i += 4) {
        ASSERT_EQ(top->rgba[i + 2], 255) << "all blue";
        ASSERT_EQ(bottom->rgba[i + 1], 255) << "all green";
    }

    auto& o = picture("Background", "split", {0, 0}, {10, 10});
    o.addComponent<ui::RegionFill>();
    auto* p = o.getComponent<ui::Picture>();
    engine_.runFrames(1);
    EXPECT_EQ(p->size, (Vec2{1024, 768}));
    ASSERT_TRUE(p->area);
    EXPECT_NEAR(p->area->width / p->area->height, 1024.0f / 768.0f, 1e-4);
    screen(768, 1024);
    engine_.runFrames(1);
    EXPECT_NEAR(p->size.y, 1024.0f / 0.75f, 1e-3) << "resized at once";
    EXPECT_NEAR(p->area->width / p->area->height, 0.75f, 1e-4);
}

}  // namespace
