#pragma once
// A frame-by-frame picture animation: shows `frames` (picture names) one after another on the
// object's Picture, `framerate` frames per second (negative plays them backwards), looping or
// stopping at the end. It plays exactly while the component is enabled; start() calls Play().
//
// The clock is unscaled time when `ignoreTimeScale` (the default), so it keeps going while
// the game is paused; game time otherwise. An object without a Picture disables the
// animation the first time it would show a frame.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Picture.h"

namespace game {

class SpriteAnimation : public engine::Behaviour<SpriteAnimation> {
public:
    static void describe(engine::Operations<SpriteAnimation>& ops);

    // ---- scene settings ----
    int framerate = 20;  // frames per second; negative plays backwards; 0 holds the frame
    bool ignoreTimeScale = true;
    bool loop = true;
    std::vector<std::string> frames;  // picture names, in playing order

    bool isPlaying() const { return enabled(); }
    int framesPerSecond() const { return framerate; }
    void setFramesPerSecond(int fps) { framerate = fps; }
    // The frame shown (or to be shown) now.
    int frameIndex() const { return mIndex; }

    // Plays on from the current frame; a stopped non-looping animation at its end starts over.
    // Does nothing without frames.
    void Play();
    // Stops on the current frame.
    void Pause() { setEnabled(false); }
    // Back to the first frame in playing order (the last one when playing backwards), shown.
    void ResetToBeginning();
    // `val` wrapped into 0 .. max - 1; 0 when max < 1.
    static int RepeatIndex(int val, int max);

    void start() override { Play(); }
    void update() override;

private:
    int step() const { return framerate > 0 ? 1 : -1; }
    int firstIndex() const { return framerate < 0 ? static_cast<int>(frames.size()) - 1 : 0; }
    bool outside(int index) const { return index < 0 || index >= static_cast<int>(frames.size()); }
    float clock() const;
    void UpdateSprite();

    engine::Ref<ui::Picture> mImage;  // looked up once, on the first frame shown
    int mIndex = 0;
    float mUpdate = 0.0f;  // clock time of the next frame
};

}  // namespace game
