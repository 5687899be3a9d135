#pragma once
// One game of the publisher promoted inside this one (a plain record, filled from the remote
// configuration), and the argument of one promotion download.
#include <cstdint>
#include <string>

#include "engine/media/Texture.h"
#include "services/CrossPromoAdType.h"

namespace services {

struct CrossPromoGame {
    std::string Name;          // display name, shown on the video canvas
    std::string Bundle;        // store package id, for the store link
    std::string ImageURL;      // file name of the banner picture on the server
    engine::TexturePtr Image;  // the downloaded banner picture
    std::int32_t index = 0;    // not used by any operation
    std::string appID;         // identifier reported with a banner tap
    std::string videoName;     // file name of the promotion video, on the server and in the data folder
    std::string videoClip;     // not used by any operation
};

// The argument of one FetchSingleImage: the game, its position in Games, the placement and
// whether the promotion stays on screen.
struct Param {
    Param(CrossPromoGame game, std::int32_t index, CrossPromoAdType crossPromoAdType, bool isConsistent)
        : game(std::move(game)), index(index), crossPromoAdType(crossPromoAdType), isConsistent(isConsistent) {}

    CrossPromoGame game;
    std::int32_t index = 0;
    CrossPromoAdType crossPromoAdType = CrossPromoAdType::BannerTopLeft;
    bool isConsistent = false;
};

}  // namespace services
