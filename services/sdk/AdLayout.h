#pragma once
// Where the game's banners and the promotion video go, so that no ad covers a control the
// screen needs. (The full-screen cards cover everything on purpose and are not laid out.)
// An engine system: engine.get<AdLayout>().add(adObject, placement).
//
// Every frame, after the updates, each ad added (by priority, then in the order added, while it
// is active in the hierarchy) is put where it keeps clear of the screen's controls -- every object that takes
// touches and is no part of an ad (AdArea) -- and of the ads placed before it: at the first of
// its spots where it fits, slid along the screen's edge as little as needed, at full size if it
// can, else shrunk step by step down to its minimum scale. Where it fits nowhere it gives way:
// its pictures, labels and controls are switched off (the object stays active, so its owner's
// show and hide are left alone) until there is room again. A touch blocker over the whole
// screen (a pop-up's backdrop) leaves no room. A place found is kept while it stays clear, so a
// control that pulses beside an ad does not make it jump.
//
// The ad's object is moved and scaled; its parent must be neither scaled nor rotated.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Rect.h"

namespace services::sdk {

// Marks the root of an ad: nothing under it counts as a control of the game.
class AdArea : public engine::Behaviour<AdArea> {};

struct AdSpot {
    // The point of the drawing region the ad's box is tied to, -1..1 on each axis; the box's
    // matching point sits there ((-1, 1): its top-left corner on the region's top-left corner).
    engine::Vec2 anchor{};
    engine::Vec2 offset{};  // UI units from there
};

struct AdPlacement {
    engine::Vec2 size{};        // the ad's box at scale 1: all it draws (art, frame, mark, close)
    engine::Vec2 centre{};      // the box's centre in the object's own units
    std::vector<AdSpot> spots;  // preferred first
    float minScale = 0.5f;
    int priority = 0;  // lower is laid out first (and so keeps its place)
};

class AdLayout : public engine::FrameHooks {
public:
    AdLayout();  // for the current engine
    explicit AdLayout(engine::Engine& engine);

    // Lays `ad` out from the next frame on (and marks it an AdArea). Added again: the new
    // placement replaces the old.
    void add(engine::SceneObject& ad, AdPlacement placement);
    // The boxes (UI units) of every control outside the ads, as the ads see them now.
    std::vector<ui::Rect> controlRects() const;
    // Where `ad` stands now; nullopt when it is not shown, has given way or was never added.
    std::optional<ui::Rect> placedRect(const engine::SceneObject& ad) const;
    bool givenWay(const engine::SceneObject& ad) const;

    void afterUpdate() override;

    static constexpr float kClearance = 16;     // kept to a control when a place is chosen
    static constexpr float kKeepClearance = 4;  // a place is kept while this much is left
    static constexpr float kSlideStep = 8;
    static constexpr float kScaleStep = 0.1f;

private:
    struct Place {
        ui::Rect rect;
        float scale = 1;
        int rank = 0;  // lower is better: scale first, then the spot, then the slide
    };
    struct Entry {
        engine::Ref<engine::SceneObject> ad;
        AdPlacement placement;
        std::optional<Place> place;  // none: given way (or not laid out yet)
        std::vector<engine::Ref<engine::Component>> switchedOff;
    };
    std::optional<Place> search(const AdPlacement& p, const std::vector<ui::Rect>& obstacles,
                                const ui::Rect& region) const;
    void apply(Entry& e, const Place& place);
    void giveWay(Entry& e);
    void comeBack(Entry& e);
    engine::Engine& engine_;
    std::vector<Entry> entries_;
};

}  // namespace services::sdk
