#include "services/KivServicesScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Rect.h"
#include "services/Kiv.h"
#include "services/KivCrossPromoPlacement.h"
#include "services/KivLogScrollViewScript.h"
#include "services/KivLogView.h"
#include "services/KivMessagePanel.h"
#include "services/sdk/AdLayout.h"
#include "services/sdk/AdMarks.h"

namespace services {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Turns the preloader's candy dots in 30-degree steps, on unscaled time (game time may stand
// still while an ad loads).
class KivPreLoaderSpinner : public engine::Behaviour<KivPreLoaderSpinner> {
public:
    float stepSeconds = 0.08f;
    void update() override {
        elapsed_ += engine().time().unscaledDeltaTime;
        while (elapsed_ >= stepSeconds) {
            elapsed_ -= stepSeconds;
            object().transform.localRotation -= 30;
            if (object().transform.localRotation <= -360) object().transform.localRotation += 360;
        }
    }

private:
    float elapsed_ = 0;
};

struct Builder {
    engine::Scene& scene;
    KivUtilities& kiv;

    SceneObject& object(const std::string& name, SceneObject& parent, Vec3 position = {}) {
        auto& o = scene.createObject(name, &parent);
        o.transform.localPosition = position;
        return o;
    }
    ui::Picture& picture(SceneObject& o, const std::string& art, Vec2 size, int depth) {
        auto& p = o.addComponent<ui::Picture>(art);
        p.size = size;
        p.depth = depth;
        return p;
    }
    ui::Label& label(SceneObject& o, const std::string& text, Vec2 size, float fontSize, int depth) {
        auto& l = o.addComponent<ui::Label>(text, fontSize);
        l.size = size;
        l.depth = depth;
        return l;
    }
    // A picture that is a control: clicking calls `operation` of `target`.
    ui::Button& control(SceneObject& o, const std::string& art, Vec2 size, int depth, engine::Component& target,
                        const std::string& operation, engine::Arg argument = {}) {
        picture(o, art, size, depth);
        auto& b = o.addComponent<ui::Button>();
        b.bind(target, operation, std::move(argument));
        return b;
    }
    // A dim full-screen backdrop that also takes the touches meant for the game below it.
    // It is one dim colour, so it is a tiny texture stretched over any screen: rasterising art at
    // the size of the whole screen would cost more than the rest of the first frame.
    void backdrop(SceneObject& parent, int depth) {
        static const engine::TexturePtr dim = [] {
            auto t = std::make_shared<engine::Texture>(2, 2);
            for (std::size_t i = 0; i < t->pixels().size(); i += 4) {
                t->pixels()[i] = 0x1F;
                t->pixels()[i + 1] = 0x24;
                t->pixels()[i + 2] = 0x33;
                t->pixels()[i + 3] = 140;
            }
            t->name = "services/backdrop";
            return t;
        }();
        auto& o = object("Backdrop", parent);
        auto& p = picture(o, "", {4000, 2400}, depth);
        p.texture = dim;
        p.alpha = 0.85f;
        o.addComponent<ui::Button>();
    }

    struct ConsentLayout {
        const char* name;
        const char* art;
        Vec2 panel;
        Vec3 text;
        Vec2 textSize;
        Vec3 decline, accept, privacy;
        Vec2 privacySize;  // the privacy link's words
        float scale = 1;   // the portrait panel is taller than the screen's 768 units
    };

    SceneObject& consentPopUp(SceneObject& root, const ConsentLayout& l) {
        const int d = kServicesOverlayDepth + 100;
        auto& popUp = object(l.name, root);
        backdrop(popUp, d);
        auto& panel = object("Panel", popUp);
        panel.transform.localScale = {l.scale, l.scale, 1};
        picture(panel, l.art, l.panel, d + 1);
        auto& text = object("Text_Consent", panel, l.text);
        auto& words = label(text,
                            "Grown-ups: may the game keep notes of how it is played, to make it better? "
                            "Nothing in them tells who your child is, and ads never follow what your "
                            "child does. The game plays the same either way.",
                            l.textSize, 21, d + 2);
        words.wrap = true;
        control(object("ConsentDecline", panel, l.decline), "services/consent_decline", {220, 110}, d + 3, kiv,
                "ConsentReceived", engine::Arg{0});
        // Yes is a parent's answer: the grown-ups' gate asks first. No needs no gate.
        control(object("ConsentAccept", panel, l.accept), "services/consent_accept", {220, 110}, d + 3, kiv,
                "Button_ConsentAcceptClicked");
        // The privacy link says what it is in words, as a link a parent recognises.
        auto& link = object("PrivacyPolicyLink", panel, l.privacy);
        auto& linkWords = label(link, "Privacy policy", l.privacySize, 22, d + 4);
        linkWords.wrap = true;
        linkWords.bold = true;
        linkWords.color = {0.16f, 0.4f, 0.79f, 1};
        link.addComponent<ui::Button>().bind(kiv, "Button_PrivacyPolicyLinkClicked");
        popUp.setActive(false);
        return popUp;
    }

    SceneObject& messagePanel(SceneObject& root) {
        const int d = kServicesOverlayDepth + 80;
        auto& o = object("KivMessagePanel", root);
        backdrop(o, d);
        auto& panelObject = object("Panel", o);
        picture(panelObject, "services/message_panel", {640, 400}, d + 1);
        auto& panel = o.addComponent<KivMessagePanel>();
        // Right of the header's "i".
        auto& title = label(object("Text_Title", panelObject, {175, 138, 0}), "", {250, 50}, 32, d + 2);
        title.bold = true;
        title.align = ui::TextAlign::Left;
        title.color = {1, 1, 1, 1};
        auto& message = label(object("Text_Message", panelObject, {0, 8, 0}), "", {540, 150}, 26, d + 2);
        message.wrap = true;
        panel.text_title = title;
        panel.text_message = message;
        control(object("OkayButton", panelObject, {0, -130, 0}), "services/button_ok", {200, 100}, d + 3, panel,
                "Button_OkayClicked");
        o.setActive(false);
        return o;
    }

    void preloader(SceneObject& root) {
        const int d = kServicesOverlayDepth + 60;
        auto& o = object("KivPreLoaderCanvas", root);
        picture(object("Backdrop", o), "services/preloader_backdrop", {240, 240}, d);
        auto& spinner = object("Spinner", o);
        picture(spinner, "services/preloader", {120, 120}, d + 1);
        spinner.addComponent<KivPreLoaderSpinner>();
        o.setActive(false);
    }

    void socialShare(SceneObject& root) {
        const int d = kServicesOverlayDepth + 40;
        auto& canvas = object("KivSocialShareCanvas", root);
        auto& panel = object("SocialSharePanel", canvas);
        picture(panel, "services/share_panel", {640, 520}, d);
        picture(object("Image_SocialShareTexture", panel), "", {300, 300}, d + 1);
        canvas.setActive(false);
    }

    SceneObject& connectScreen(SceneObject& root) {
        const int d = kServicesOverlayDepth + 70;
        auto& o = object("FacebookConnectCanvas", root);
        backdrop(o, d);
        picture(object("Panel", o), "services/connect_panel", {680, 460}, d + 1);
        o.setActive(false);
        return o;
    }

    void crossPromotion(SceneObject& root) {
        const int d = kServicesOverlayDepth;
        auto& layout = engine::Engine::current().get<sdk::AdLayout>();
        auto& banner = object("KivCrossPromoBannerCanvas", root);
        auto& bannerScript = banner.addComponent<KivCrossPromoBannerCanvasScript>();
        // Each place is tied to its part of the screen; the bottom row would rather stand on the
        // ad network's banner strip than give way to it.
        struct Place {
            const char* name;
            engine::Vec2 anchor;
        };
        const Place places[] = {
            {"BannerTopLeft", {-1, 1}},     {"BannerTop", {0, 1}},     {"BannerTopRight", {1, 1}},
            {"BannerLeft", {-1, 0}},        {"BannerCenter", {0, 0}},  {"BannerRight", {1, 0}},
            {"BannerBottomLeft", {-1, -1}}, {"BannerBottom", {0, -1}}, {"BannerBottomRight", {1, -1}},
        };
        constexpr Vec2 kPicture{330, 110}, kFrame{346, 126};
        constexpr Vec3 kMarkAt{-130, 50, 0};
        // One banner strip in from the edge: its 118 units and a control's clearance.
        constexpr float kInset = 10, kAboveStrip = 136;
        const ui::Rect box = ui::Rect::around({}, kFrame).united(ui::Rect::around(kMarkAt.xy(), sdk::kAdMarkSize));
        // Each place shows the promotion picture (3:1) and is a control: a tap opens the store.
        for (const auto& p : places) {
            auto& place = object(p.name, banner);
            control(place, "", kPicture, d + 1, bannerScript, "BannerClicked");
            sdk::addAdFrame(scene, place, "services/ad_frame_promo", kFrame, d);
            sdk::addAdMark(scene, place, kMarkAt, d + 2);
            const Vec2 inward{-p.anchor.x * kInset, -p.anchor.y * kInset};
            // After the ad network's banner strip: the promotion is the game's own.
            sdk::AdPlacement placement{.size = {box.width(), box.height()},
                                       .centre = box.centre(),
                                       .spots = {{p.anchor, inward}},
                                       .priority = 1};
            if (p.anchor.y != 0) placement.spots.push_back({p.anchor, inward + Vec2{0, -p.anchor.y * kAboveStrip}});
            layout.add(place, placement);
            place.setActive(false);
        }
        // The video in the ads' frame, its "Ad" mark and close on the frame's top corners, the
        // promoted game's name above the picture; it goes to the first corner where it covers
        // no control.
        auto& video = object("KivCrossPromoVideoCanvas", root);
        auto& holder = object("CrossPromoVideoHolder", video);
        sdk::addAdFrame(scene, holder, "services/ad_frame_video", {348, 252}, d);
        auto& screenObject = object("VideoScreen", holder, {0, -20, 0});
        auto& screen = picture(screenObject, "", {320, 180}, d + 1);
        // A tap on the video opens the promoted game's store page, as a tap on the banner does.
        screenObject.addComponent<ui::Button>().bind(kiv, "ItemClicked");
        auto& name = label(object("Text_Label_Name", holder, {0, 94, 0}), "", {240, 32}, 24, d + 1);
        name.bold = true;
        name.color = {1, 1, 1, 1};
        const Vec3 markAt{-132, 122, 0}, closeAt{150, 112, 0};
        sdk::addAdMark(scene, holder, markAt, d + 2);
        control(object("PromoVideoCloseBtn", holder, closeAt), "services/close_button", {64, 64}, d + 3, kiv,
                "CloseCrossPromoVideo");
        const ui::Rect videoBox = ui::Rect::around({}, {348, 252})
                                      .united(ui::Rect::around(markAt.xy(), sdk::kAdMarkSize))
                                      .united(ui::Rect::around(closeAt.xy(), {64, 64}));
        // The corners, then the same corners one banner strip in from the top or bottom edge.
        std::vector<sdk::AdSpot> corners;
        for (float inY : {12.0f, 12.0f + kAboveStrip})
            for (Vec2 corner : {Vec2{-1, 1}, Vec2{1, 1}, Vec2{-1, -1}, Vec2{1, -1}})
                corners.push_back({corner, {-corner.x * 12, -corner.y * inY}});
        layout.add(holder, {.size = {videoBox.width(), videoBox.height()},
                            .centre = videoBox.centre(),
                            .spots = corners,
                            .minScale = 0.6f,
                            .priority = 1});
        holder.setActive(false);
        auto& player = object("CrossPromoVideoPlayer", video).addComponent<engine::VideoPlayer>();
        screen.texture = player.texture;
    }

    void diagnosticsLog(SceneObject& root) {
        const int d = kServicesOverlayDepth + 200;
        auto& view = object(Kiv::kLogViewName, root);
        picture(view, "services/preloader_backdrop", {580, 600}, d);
        // The whole log: first child's first child, kept hidden; the window shows part of it.
        auto& content = object("Content", view);
        auto& text = label(object("Text", content), "KivLog", {540, 520}, 14, d + 1);
        text.setEnabled(false);
        auto& window = label(object("Window", view), "", {540, 520}, 14, d + 1);
        window.align = ui::TextAlign::Left;
        window.color = {1, 1, 1, 1};
        auto& scroller = view.addComponent<KivLogView>();
        scroller.text = text;
        scroller.window = window;
        scroller.visibleLines = 34;
        auto& up = object("LogScrollUp", view, {262, 250, 0});
        up.transform.localRotation = 90;
        control(up, "ui/pager_next", {45, 55}, d + 2, scroller, "ScrollUp");
        auto& down = object("LogScrollDown", view, {262, -250, 0});
        down.transform.localRotation = -90;
        control(down, "ui/pager_next", {45, 55}, d + 2, scroller, "ScrollDown");

        auto& toggle = object("ShowHideLogButton", root, {-470, 340, 0});
        auto& script = toggle.addComponent<KivLogScrollViewScript>();
        script.scrollview = view;
        control(toggle, "ui/button_menu", {56, 56}, d + 3, script, "Button_ShowHideLogClicked");
    }
};

}  // namespace

KivUtilities& addKivUtilities(engine::Scene& scene, const KivSettings& settings, const KivServicesParts& parts) {
    auto& root = scene.createObject("KivServices");
    root.setActive(false);  // wakes last, with everything in place
    auto& kiv = root.addComponent<KivUtilities>();
    kiv.applySettings(settings);
    kiv.SelectAdNetworkHook = parts.selectAdNetwork;
    kiv.StartAdNetworkAfterDelayHook = parts.startAdNetworkAfterDelay;
    if (parts.addAdNetworks) parts.addAdNetworks(root, settings);

    Builder b{scene, kiv};
    b.crossPromotion(root);
    b.socialShare(root);
    b.preloader(root);
    kiv.facebookConnectCanvas = b.connectScreen(root);
    kiv.kivMessagePanel = b.messagePanel(root);
    kiv.consentPopUpLandscape = b.consentPopUp(root, {.name = "ConsentPopUpLandscape",
                                                      .art = "services/consent_panel_landscape",
                                                      .panel = {760, 540},
                                                      .text = {0, -75, 0},
                                                      .textSize = {640, 84},
                                                      .decline = {-180, -190, 0},
                                                      .accept = {180, -190, 0},
                                                      .privacy = {0, -190, 0},
                                                      .privacySize = {130, 64}});
    kiv.consentPopUpPortrait = b.consentPopUp(root, {.name = "ConsentPopUpPortrait",
                                                     .art = "services/consent_panel_portrait",
                                                     .panel = {520, 860},
                                                     .text = {0, -155, 0},
                                                     .textSize = {410, 150},
                                                     .decline = {-120, -330, 0},
                                                     .accept = {120, -330, 0},
                                                     .privacy = {0, -252, 0},
                                                     .privacySize = {300, 44},
                                                     .scale = 0.85f});
    if (settings.diagnosticsLog) b.diagnosticsLog(root);

    root.setActive(true);
    return kiv;
}

}  // namespace services
