// Cross-promotion of KivUtilities: the promoted game's banner picture or video downloaded from
// the services server, put on its canvas, shown and hidden on request, and the banner tap that
// opens the promoted game's store page.
//
// The configuration's names were checked when it was read (a file name not plain, a bundle not
// a package id arrive blank); they are checked again here before a request or a path is made,
// so no caller can get a name from outside past this file.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/media/PictureDecode.h"
#include "engine/net/WebRequests.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "services/Kiv.h"
#include "services/KivConstants.h"
#include "services/KivStoreLinks.h"
#include "services/KivUtilities.h"

namespace services {

namespace {

// A null parent, a missing child or a child without a Label changes nothing, so a canvas without a
// name line is accepted.
void setNameLabel(engine::SceneObject* parent, const std::string& name) {
    auto* labelObject = parent ? parent->find("Text_Label_Name") : nullptr;
    auto* label = labelObject ? labelObject->getComponent<ui::Label>() : nullptr;
    if (label) label->setText(name);
}

// What became of a stored video that broke while playing, kept beside it in the downloads
// folder (a name starting with '.', which no download takes).
std::filesystem::path markFile(const std::filesystem::path& video) {
    // The whole file name goes into the mark's name: intro.mp4 gives .intro.mp4.broken beside it.
    // Videos that differ only in their extension therefore keep separate marks.
    return video.parent_path() / ("." + video.filename().string() + ".broken");
}

bool makeDownloadsFolder(const std::filesystem::path& folder) {
    // The error code is not looked at: create_directory also returns false for a folder that
    // already exists, so the status read afterwards decides.
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    // A link in its place would lead the downloads elsewhere.
    return std::filesystem::symlink_status(folder, ec).type() == std::filesystem::file_type::directory;
}

}  // namespace

// A missing or empty mark file leaves the word empty and gives None, as does an unknown word; the
// video then counts as one that never broke.
KivUtilities::PromoVideoMark KivUtilities::readMark(const std::filesystem::path& video) {
    std::ifstream in(markFile(video));
    std::string word;
    in >> word;
    if (word == "broke") return PromoVideoMark::Broke;
    if (word == "fetched-afresh") return PromoVideoMark::FetchedAfresh;
    if (word == "given-up") return PromoVideoMark::GivenUp;
    return PromoVideoMark::None;
}

// Replaces the earlier word, so a video has one state at a time. None has no word of its own and
// must not be passed: it would be written as given-up.
void KivUtilities::writeMark(const std::filesystem::path& video, PromoVideoMark mark) {
    const char* word = mark == PromoVideoMark::Broke           ? "broke"
                       : mark == PromoVideoMark::FetchedAfresh ? "fetched-afresh"
                                                               : "given-up";
    std::ofstream(markFile(video), std::ios::trunc) << word << '\n';
}

// Watches the video last put on the canvas. The first failure is marked Broke; at the next start
// FetchSingleImage turns that into FetchedAfresh and replaces the file; a failure after that
// becomes GivenUp, which ends the retries.
void KivUtilities::checkPromoVideoPlay() {
    const std::filesystem::path path = crossPromoVideoPath(watchedPromoVideo_);
    // A player that is gone or has another source says nothing about this video, so the watch ends
    // without a mark.
    if (!crossPromoVideoPlayer || crossPromoVideoPlayer->source() != path) {
        watchedPromoVideo_.clear();
        return;
    }
    if (!crossPromoVideoPlayer->failed()) return;
    // Checked by its first frame, broken further in: the next start fetches it afresh, once.
    const bool again = readMark(path) == PromoVideoMark::FetchedAfresh;
    writeMark(path, again ? PromoVideoMark::GivenUp : PromoVideoMark::Broke);
    Kiv::Log("Promotion video " + watchedPromoVideo_ + " broke while playing; " +
             (again ? "not played again" : "fetched afresh at the next start"));
    // Without this, a later check would meet the same failure and mark and log it again.
    watchedPromoVideo_.clear();
}

// An empty path means there is no data folder or the name was refused. Callers must test for it
// before touching the disk.
std::filesystem::path KivUtilities::crossPromoVideoPath(const std::string& videoName) const {
    const auto& dataDir = engine().settings().dataDir;
    if (dataDir.empty() || !engine::isPlainDownloadName(videoName)) return {};
    return dataDir / kDownloadsFolder / videoName;
}

void KivUtilities::FetchImages(CrossPromoAdType p_cpat, bool p_isCons) {
    if (!Games) return;
    std::int32_t counter = 0;
    // The index travels with each game so that FetchSingleImage can put the loaded picture back
    // into the right entry of Games.
    for (const auto& game : *Games) startRoutine(FetchSingleImage(Param(game, counter++, p_cpat, p_isCons)));
}

// The object's own ad type, not the one in p, picks the branch. The video branch tries the stored
// file first and downloads only when there is none to keep; the picture branch downloads on each
// run. A failed fetch or check is logged and ends the routine before anything is put on a canvas.
engine::Routine KivUtilities::FetchSingleImage(Param p) {
    auto& requests = engine().get<engine::WebRequests>();

    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        const std::string& name = p.game.videoName;
        const std::filesystem::path path = crossPromoVideoPath(name);
        if (path.empty()) {
            Kiv::Log(engine().settings().dataDir.empty() ? "Promotion video not fetched: there is no data folder"
                                                         : "Promotion video not fetched: no usable file name");
            co_return;
        }
        if (!makeDownloadsFolder(path.parent_path())) {
            Kiv::Log("Promotion video not fetched: the downloads folder cannot be made");
            co_return;
        }
        // Read before the file is looked at, because GivenUp must stop both playing and
        // downloading.
        const PromoVideoMark mark = readMark(path);
        if (mark == PromoVideoMark::GivenUp) {
            Kiv::Log("Stored promotion video " + name +
                     " broke while playing again after it was fetched afresh; not played");
            co_return;
        }
        std::error_code ec;
        // Only a regular file the game stored there counts; a link is never followed.
        if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular) {
            std::string why;
            // A file marked Broke had passed its check before it failed in play and could pass
            // again, so the mark overrides the check.
            const engine::VideoCheck check =
                mark == PromoVideoMark::Broke ? engine::VideoCheck::NotPlayable : checkStoredVideo(path, &why);
            if (check == engine::VideoCheck::Playable) {
                SetVideoOnCanvas(p.game, p.isConsistent);
                // SetVideoOnCanvas has to give the player this file first: checkPromoVideoPlay
                // drops the watch when the player's source is not the path of this name.
                watchedPromoVideo_ = name;
                co_return;
            }
            if (check == engine::VideoCheck::CannotCheck) {
                // Not a verdict on the file: it stays for a start that can play it.
                Kiv::Log("Stored promotion video " + name + " cannot be checked here (" + why + "); kept, not played");
                co_return;
            }
            if (mark == PromoVideoMark::Broke) {
                Kiv::Log("Stored promotion video " + name + " broke while playing; fetched afresh");
                // Written before the removal and the download, so the state survives a failed
                // download: the next start finds no file, downloads it, and a further break then
                // leads to GivenUp instead of another round.
                writeMark(path, PromoVideoMark::FetchedAfresh);
            } else {
                // Only complete downloads are ever stored, so this file was broken on the server:
                // it goes, and the video is fetched again.
                Kiv::Log("Stored promotion video " + name + " is not playable (" + why + "); fetched again");
            }
            std::filesystem::remove(path, ec);
        }
        const std::string url = baseUrl + std::string(kPromoVideosPath) + name;
        // Saved under the same folder and name that crossPromoVideoPath builds, which is how the
        // next start finds it.
        engine::WebRequest download = requests.download(url, path.parent_path(), name, engine::kVideoLimits);
        co_await download;
        if (!download.succeeded()) {
            Kiv::Log("Promotion video " + name + " not stored (" + engine::toString(download.result()) + ", status " +
                     std::to_string(download.status()) + "); asked for again at the next start");
            co_return;
        }
        std::string why;
        const engine::VideoCheck check = checkStoredVideo(download.savedFile(), &why);
        if (check == engine::VideoCheck::CannotCheck) {
            Kiv::Log("Promotion video " + name + " cannot be checked here (" + why + "); kept, not played");
            co_return;
        }
        if (check == engine::VideoCheck::NotPlayable) {
            Kiv::Log("Promotion video " + name + " is not playable (" + why + "); not kept");
            // With the file gone, the next start downloads it anew instead of checking the same
            // bytes again.
            std::filesystem::remove(download.savedFile(), ec);
            co_return;
        }
        SetVideoOnCanvas(p.game, p.isConsistent);
        watchedPromoVideo_ = name;
        co_return;
    }

    const std::string& name = p.game.ImageURL;
    if (!engine::isPlainFileName(name)) {
        Kiv::Log("Promotion picture not fetched: no usable file name");
        co_return;
    }
    engine::WebRequest answer = requests.get(baseUrl + std::string(kPromoImagesPath) + name, engine::kPictureLimits);
    co_await answer;
    if (!answer.succeeded()) {
        Kiv::Log("Promotion picture " + name + " not received (" + engine::toString(answer.result()) + ", status " +
                 std::to_string(answer.status()) + ")");
        co_return;
    }
    // A banner's decode takes longer than a frame: it runs on a thread of its own.
    engine::PictureDecoding decoding({answer.bytes().begin(), answer.bytes().end()});
    co_await decoding;
    engine::TexturePtr picture = decoding.picture();
    if (!picture) {
        Kiv::Log("Promotion picture " + name + " not used: " + decoding.error());
        co_return;
    }
    picture->name = name;
    p.game.Image = picture;
    // Games can be replaced while this routine waits, so the index is checked against the list as
    // it is now.
    if (Games && p.index >= 0 && static_cast<std::size_t>(p.index) < Games->size())
        (*Games)[static_cast<std::size_t>(p.index)].Image = p.game.Image;
    // SetBannerOnCanvas draws from this field, not from the game handed to it, so it must be set
    // before that routine starts.
    crossPromoImage = picture;

    co_await engine::waitSeconds(kBannerPlaceDelay);
    startRoutine(SetBannerOnCanvas(p.game, p.crossPromoAdType, p.isConsistent));
}

// While no canvas is known, this waits, searches the scene once and starts itself again with the
// same arguments. A canvas that appears later is thus still filled, and the search goes on until
// one is found.
engine::Routine KivUtilities::SetBannerOnCanvas(CrossPromoGame game, CrossPromoAdType p_cpat, bool p_isCons) {
    if (!bannerCanvas) {
        co_await engine::waitSeconds(kBannerCanvasSearchSeconds);
        bannerCanvas = engine().scene().find("KivCrossPromoBannerCanvas");
        startRoutine(SetBannerOnCanvas(std::move(game), p_cpat, p_isCons));
        co_return;
    }
    // Without p_isCons the canvas is filled while hidden and waits for ShowCrossPromo; with it,
    // its active state is left alone.
    if (!p_isCons) bannerCanvas->setActive(false);
    // The canvas must hold an object named exactly as toString writes the ad type, with a Picture
    // on it.
    auto* place = bannerCanvas->find(toString(p_cpat));
    auto* picture = place ? place->getComponent<ui::Picture>() : nullptr;
    if (!picture) {
        Kiv::Log(std::string("Banner canvas has no place ") + toString(p_cpat));
        co_return;
    }
    place->setActive(true);
    picture->texture = crossPromoImage;
}

void KivUtilities::SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons) {
    if (!crossPromoVideoHolder) return;
    if (crossPromoVideoPlayer) crossPromoVideoPlayer->setSource(crossPromoVideoPath(p_game.videoName));
    setNameLabel(crossPromoVideoHolder.get(), p_game.Name);
    // Comes after the source and the name are set, since ShowCrossPromo starts playback of
    // whatever source the player has.
    if (p_isCons) ShowCrossPromo();
    // These placements are shown whatever p_isCons says. Null entries are skipped, and the name
    // label is looked for under a placement's first child.
    for (auto& placement : customVideoCrossPromoObjects) {
        if (!placement) continue;
        if (crossPromoVideoPlayer) crossPromoVideoPlayer->Play();
        setNameLabel(placement->childCount() > 0 ? &placement->child(0) : nullptr, p_game.Name);
        placement->setActive(true);
    }
}

// Each early return comes before the event, so SHOWN is logged only after a holder or canvas was
// switched on.
void KivUtilities::ShowCrossPromo() {
    std::string parameter;
    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        if (!crossPromoVideoHolder || crossPromoVideoClosed_) return;
        // Play is tried only with a source set; an empty source does not count as a failed
        // playback, and the holder is still shown.
        if (crossPromoVideoPlayer && !crossPromoVideoPlayer->source().empty() && !crossPromoVideoPlayer->Play()) {
            // Its frame without a picture would be a box that does nothing.
            crossPromoVideoHolder->setActive(false);
            Kiv::Log("Promotion video could not be played; hidden");
            return;
        }
        crossPromoVideoHolder->setActive(true);
        parameter = KivConstants::VIDEO;
    } else {
        if (!bannerCanvas) return;
        engine().log().info("setting banner canvas on");
        bannerCanvas->setActive(true);
        parameter = KivConstants::BANNER;
    }
    if (Instance()) LogEvent(KivConstants::CROSSPROMO, parameter, KivConstants::SHOWN);
}

void KivUtilities::HideCrossPromo() {
    std::string parameter;
    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        // A consistent promotion ignores the request and sends no event; CloseCrossPromoVideo does
        // not look at that flag.
        if (!crossPromoVideoHolder || local_isConsistent) return;
        crossPromoVideoHolder->setActive(false);  // the player plays on
        parameter = KivConstants::VIDEO;
    } else {
        if (!bannerCanvas || local_isConsistent) return;
        bannerCanvas->setActive(false);
        parameter = KivConstants::BANNER;
    }
    LogEvent(KivConstants::CROSSPROMO, parameter, KivConstants::HIDDEN);
}

// Goes further than HideCrossPromo: it also pauses the player, and the flag makes later
// ShowCrossPromo calls for a video return at once.
void KivUtilities::CloseCrossPromoVideo() {
    crossPromoVideoClosed_ = true;
    if (crossPromoVideoHolder) crossPromoVideoHolder->setActive(false);
    if (crossPromoVideoPlayer) crossPromoVideoPlayer->Pause();
    LogEvent(KivConstants::CROSSPROMO, KivConstants::VIDEO, KivConstants::HIDDEN);
}

void KivUtilities::ItemClicked() {
    if (!Games || Games->empty()) {
        Kiv::Log("Cross-promotion tapped before a game was configured; nothing opened");
        return;
    }
    // Only the first entry can be opened, even if the list holds more.
    const CrossPromoGame& game = Games->front();
    if (auto url = storePageUrl(androidTarget, game.Bundle)) {
        engine().log().info("Opening the store page " + *url);
        engine().openURL(*url);
    } else {
        Kiv::Log("Cross-promoted game has no package id; no store page opened");
    }
    // The tap is reported with the game's appID even when no store page could be opened.
    if (Instance()) LogEvent(KivConstants::CROSSPROMO, KivConstants::BANNERCLICKED, game.appID);
}

}  // namespace services
