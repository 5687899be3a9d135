#pragma once
// One game of the publisher promoted inside this one (a plain record, filled from the remote
// configuration).
#include <cstdint>
#include <string>

#include "engine/media/Texture.h"

namespace services {

struct CrossPromoGame {
    std::string Name;         // display name, shown on the video canvas
    std::string Bundle;       // store package id, for the store link
    std::string ImageURL;     // file name of the banner picture on the server
    engine::TexturePtr Image;  // the downloaded banner picture
    std::int32_t index = 0;   // not used by any operation
    std::string appID;        // identifier reported with a banner tap
    std::string videoName;    // file name of the promotion video, on the server and in the data folder
    std::string videoClip;    // not used by any operation
};

}  // namespace services
