// The end of the meal: the canvas tells its receiver once, when most of the food is gone.
#include <gtest/gtest.h>

#include "EatingPaintFixture.h"

namespace eating_test {
namespace {

class MealWatcher : public engine::Behaviour<MealWatcher> {
public:
    static void describe(engine::Operations<MealWatcher>& ops) {
        ops.add("CupcakesEaten", &MealWatcher::CupcakesEaten);
    }
    void CupcakesEaten() { ++told; }
    int told = 0;
};

TexturePtr biteBrush() {
    return pictureOf(64, 64, [](int x, int y) {
        return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? Color32{9, 9, 9, 255} : Color32{};
    });
}

// A 400 x 300 picture on a screen of the same size; the food is the square 100..199 x 100..199.
struct MealFixture : EatingFixture {
    MealWatcher* watcher = nullptr;
    void SetUp() override {
        build(400, 300,
              pictureOf(400, 300,
                        [](int, int) {
                            return Color32{200, 150, 100, 255};
                        }),
              [](EatingPaint& p, CanvasSurface&) {
                  p.drawMode = DrawMode1::CustomBrush;
                  p.useCustomBrushAlpha = false;
                  p.useAdditiveColors = false;
                  p.customBrushes = {biteBrush()};
              });
        watcher = &engine.scene().createObject("Decoration").addComponent<MealWatcher>();
        paint->eatenReceiver = &watcher->object();
        paint->edibleArea.assign(400 * 300, 0);
        for (int y = 100; y < 200; ++y)
            for (int x = 100; x < 200; ++x) paint->edibleArea[static_cast<std::size_t>(y) * 400 + x] = 1;
        paint->InitializeEverything();
        paint->ReadCurrentCustomBrush();
        frame();
    }
};

TEST_F(MealFixture, TheReceiverIsToldOnceWhenTheEatenSharePassesTheThresholdAndNotBefore) {
    // Bites beside the food do not count.
    tap({50.5f, 50.5f});
    tap({300.5f, 250.5f});
    EXPECT_EQ(paint->eatenShare(), 0.0f);

    float last = 0;
    bool passed = false;
    for (int y = 110; y <= 190; y += 20)
        for (int x = 110; x <= 190; x += 20) {
            tap({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(paint->eatenShare()));
            EXPECT_GE(paint->eatenShare(), last);
            last = paint->eatenShare();
            passed = passed || last >= paint->eatenThreshold;
            EXPECT_EQ(watcher->told, passed ? 1 : 0);
        }
    EXPECT_TRUE(passed);
    EXPECT_EQ(paint->eatenShare(), 1.0f);
    EXPECT_TRUE(engine.log().contains("EatingPaint: the cupcakes are eaten"));

    // Eating on is still possible and tells nothing more; a reset brings the food back.
    tap({150.5f, 150.5f});
    EXPECT_EQ(watcher->told, 1);
    paint->ClearImage();
    frame();
    EXPECT_EQ(paint->eatenShare(), 0.0f);
}

// The edible area, which the meal keeps its pixels' states in, names the same food to a new
// set-up on a whole picture made while all of it is eaten.
TEST_F(MealFixture, ASetUpAfterTheMealCountsTheSameFood) {
    for (int y = 110; y <= 190; y += 20)
        for (int x = 110; x <= 190; x += 20) tap({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
    ASSERT_EQ(paint->eatenShare(), 1.0f);
    surface->material.setTexture(paint->targetTexture, pictureOf(400, 300, [](int, int) {
                                     return Color32{200, 150, 100, 255};
                                 }));
    paint->InitializeEverything();
    paint->ReadCurrentCustomBrush();
    frame();
    EXPECT_EQ(paint->eatenShare(), 0.0f);
    tap({50.5f, 50.5f});
    EXPECT_EQ(paint->eatenShare(), 0.0f) << "beside the food";
    tap({150.5f, 150.5f});
    EXPECT_GT(paint->eatenShare(), 0.1f);
    EXPECT_LT(paint->eatenShare(), 0.5f);
}

TEST_F(MealFixture, WithoutAnEdibleAreaEveryPixelThatIsNotSeeThroughIsFood) {
    paint->edibleArea.clear();
    paint->InitializeEverything();
    tap({200.5f, 150.5f});
    const float oneBite = paint->eatenShare();
    EXPECT_GT(oneBite, 0.01f);
    EXPECT_LT(oneBite, 0.03f);  // a disc of radius 30 of a 400 x 300 picture
    EXPECT_EQ(watcher->told, 0);
}

}  // namespace
}  // namespace eating_test
