/*
 * Puts the active ads, one after another each frame, where they keep clear of the screen's
 * controls and of each other. afterUpdate() collects the control boxes, asks search() for the best
 * place for each entry, weighs it against the place the ad already has, and ends in apply() or
 * giveWay(). An ad that is placed joins the obstacles, so the order of entries_, set by add(),
 * decides who yields. switchedOff links giveWay() and comeBack(): it holds just the components
 * this class turned off.
 */
#include "services/sdk/AdLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace services::sdk {

using engine::Vec2;
using ui::Rect;

namespace {

Rect inflated(const Rect& r, float by) { return {r.min - Vec2{by, by}, r.max + Vec2{by, by}}; }

bool inside(const Rect& r, const Rect& region) {
    // A box flush with the edge has been through scale and pivot arithmetic and may land a hair
    // outside; the slack still counts it as inside.
    constexpr float kSlack = 0.01f;
    return r.min.x >= region.min.x - kSlack && r.min.y >= region.min.y - kSlack && r.max.x <= region.max.x + kSlack &&
           r.max.y <= region.max.y + kSlack;
}

bool clearOf(const Rect& r, const std::vector<Rect>& obstacles, float clearance) {
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const Rect& o) { return inflated(o, clearance).overlaps(r); });
}

void eachInTree(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
    visit(o);
    for (const auto& child : o.children()) eachInTree(*child, visit);
}

}  // namespace

AdLayout::AdLayout() : AdLayout(engine::Engine::current()) {}

AdLayout::AdLayout(engine::Engine& engine) : engine_(engine) {
    // The controls' boxes come from the UI system; its hooks run before these.
    engine_.get<ui::UiSystem>();
}

void AdLayout::add(engine::SceneObject& ad, AdPlacement placement) {
    if (!ad.getComponent<AdArea>()) ad.addComponent<AdArea>();
    for (auto& e : entries_) {
        if (e.ad.get() == &ad) {
            // The list of switched-off components goes with the entry, so they are switched on
            // first; afterwards nothing would remember to do it.
            comeBack(e);
            e.ad.reset();  // dropped below; put in again at its priority
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.ad; });
    const int priority = placement.priority;
    // Stops at the first greater number, so equal priorities stay in the order added: a new 1
    // among 0, 1, 2 goes just before the 2.
    auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.placement.priority > priority; });
    entries_.insert(at, Entry{.ad = engine::Ref<engine::SceneObject>(&ad), .placement = std::move(placement)});
}

std::vector<Rect> AdLayout::controlRects() const {
    std::vector<Rect> out;
    const auto& ui = engine_.get<ui::UiSystem>();
    engine_.scene().forEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy() || ui::findInParents<AdArea>(o)) return true;
        if (auto r = ui.touchBounds(o)) out.push_back(*r);
        return true;
    });
    return out;
}

std::optional<Rect> AdLayout::placedRect(const engine::SceneObject& ad) const {
    for (const auto& e : entries_)
        if (e.ad.get() == &ad && e.place && ad.activeInHierarchy()) return e.place->rect;
    return std::nullopt;
}

bool AdLayout::givenWay(const engine::SceneObject& ad) const {
    for (const auto& e : entries_)
        if (e.ad.get() == &ad) return !e.switchedOff.empty();
    return false;
}

std::optional<AdLayout::Place> AdLayout::search(const AdPlacement& p, const std::vector<Rect>& obstacles,
                                                const Rect& region) const {
    // With minScale 0.5 this is floor(5.001) + 1 = 6 tries, scales 1.0 down to 0.5. The 1e-3 keeps
    // a quotient that rounds to just under 5 from losing the last try.
    const int scales = std::max(1, static_cast<int>(std::floor((1.0f - p.minScale) / kScaleStep + 1e-3f)) + 1);
    for (int s = 0; s < scales; ++s) {
        const float scale = std::max(p.minScale, 1.0f - kScaleStep * static_cast<float>(s));
        const Vec2 box = p.size * scale;
        for (std::size_t k = 0; k < p.spots.size(); ++k) {
            const AdSpot& spot = p.spots[k];
            const Vec2 point{(region.min.x + region.max.x) / 2 + spot.anchor.x * region.width() / 2 + spot.offset.x,
                             (region.min.y + region.max.y) / 2 + spot.anchor.y * region.height() / 2 + spot.offset.y};
            // Turns the anchor's -1..1 into 0..1 within the box. Anchor (-1, 1) gives (0, 1), so
            // the box reaches right and down from the point; (0, 0) centres it there.
            const Vec2 pivot{(spot.anchor.x + 1) / 2, (spot.anchor.y + 1) / 2};
            const Rect base{point - Vec2{pivot.x * box.x, pivot.y * box.y},
                            point + Vec2{(1 - pivot.x) * box.x, (1 - pivot.y) * box.y}};
            // Outwards from the spot, one step each way in turn, while either way stays on screen.
            const int maxSlide = static_cast<int>(region.width() / kSlideStep) + 1;
            for (int slide = 0; slide <= maxSlide; ++slide) {
                bool any = false;
                for (int dir : {1, -1}) {
                    if (slide == 0 && dir < 0) continue;
                    const Vec2 shift{static_cast<float>(dir * slide) * kSlideStep, 0};
                    const Rect r{base.min + shift, base.max + shift};
                    if (!inside(r, region)) continue;
                    any = true;
                    // The rank packs scale, spot and slide into one number that compares in that
                    // order: s = 1, k = 2, slide = 3 gives (64 + 2) * 4096 + 3 = 270339. This
                    // needs at most 64 spots and slides below 4096.
                    if (clearOf(r, obstacles, kClearance))
                        return Place{.rect = r, .scale = scale, .rank = (s * 64 + static_cast<int>(k)) * 4096 + slide};
                }
                // A box that starts just over the edge still gets its first step; from then on, a
                // step with neither way on screen ends this spot.
                if (!any && slide > 0) break;
            }
        }
    }
    return std::nullopt;
}

void AdLayout::apply(Entry& e, const Place& place) {
    auto& o = *e.ad;
    // The object's origin need not be the box's centre, and the gap between them scales too: a box
    // centred at x = 100 with centre.x 10 and scale 0.5 puts the origin at 95.
    const Vec2 centre = place.rect.centre() - e.placement.centre * place.scale;
    const engine::Vec3 parent = o.parent() ? o.parent()->worldPosition() : engine::Vec3{};
    o.transform.localPosition = {centre.x - parent.x, centre.y - parent.y, o.transform.localPosition.z};
    o.transform.localScale = {place.scale, place.scale, 1};
    e.place = place;
    comeBack(e);
}

void AdLayout::giveWay(Entry& e) {
    e.place.reset();
    if (!e.switchedOff.empty()) return;
    eachInTree(*e.ad, [&](engine::SceneObject& o) {
        for (auto& c : o.components()) {
            const bool drawsOrTakesTouches = dynamic_cast<ui::Widget*>(c.get()) || dynamic_cast<ui::Button*>(c.get());
            // Components that were already disabled stay out of the list, so comeBack() does not
            // switch on what something else had turned off.
            if (drawsOrTakesTouches && c->enabled()) {
                c->setEnabled(false);
                e.switchedOff.emplace_back(c.get());
            }
        }
    });
}

void AdLayout::comeBack(Entry& e) {
    for (auto& c : e.switchedOff)
        if (auto* component = c.get()) component->setEnabled(true);
    e.switchedOff.clear();
}

void AdLayout::afterUpdate() {
    std::erase_if(entries_, [](const Entry& e) { return !e.ad; });
    if (entries_.empty()) return;
    const auto& ui = engine_.get<ui::UiSystem>();
    const Rect region{{-ui.width() / 2, -ui.height() / 2}, {ui.width() / 2, ui.height() / 2}};
    std::vector<Rect> obstacles = controlRects();
    const bool blocked = std::any_of(obstacles.begin(), obstacles.end(), [&](const Rect& r) {
        return r.min.x <= region.min.x && r.min.y <= region.min.y && r.max.x >= region.max.x && r.max.y >= region.max.y;
    });
    for (auto& e : entries_) {
        if (!e.ad->activeInHierarchy()) continue;
        std::optional<Place> next = blocked ? std::nullopt : search(e.placement, obstacles, region);
        // Places are chosen with 16 units of clearance but kept down to 4: a control that swells
        // to 10 units away fails the search at this spot, yet the ad stays. While the old place
        // holds, only a strictly lower rank moves the ad.
        const bool keep = !blocked && e.place && inside(e.place->rect, region) &&
                          clearOf(e.place->rect, obstacles, kKeepClearance) && (!next || next->rank >= e.place->rank);
        if (keep) next = e.place;
        if (next) {
            apply(e, *next);
            obstacles.push_back(next->rect);
        } else {
            giveWay(e);
        }
    }
}

}  // namespace services::sdk
