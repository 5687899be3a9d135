// Feeds any bytes to the video playability check as a stored promotion video (the check reads
// a file, so the bytes go to one first). Beyond the sanitizers' findings, a video called
// playable that the player then cannot open stops the run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/media/VideoDecoding.h"
#include "engine/media/VideoPlayer.h"
#include "fuzz/FuzzChecks.h"

namespace {
const std::filesystem::path& scratchFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("cupcake-video-fuzz-" + std::to_string(::getpid()) + ".mp4");
    return file;
}
}  // namespace

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::string why;
    const engine::VideoCheck check = engine::checkVideo(scratchFile(), &why);
    require(check != engine::VideoCheck::CannotCheck);  // the module is built beside the target
    require((check == engine::VideoCheck::Playable) == why.empty());
    if (check == engine::VideoCheck::Playable) {
        std::string error;
        auto decoder = engine::openVideo(scratchFile().string(), error);
        require(decoder != nullptr);
        require(decoder->width() > 0 && decoder->height() > 0 && decoder->width() <= 4096 && decoder->height() <= 4096);
        // The rest of the file may be broken; decoding it must still end, without a sanitizer finding.
        for (int frames = 0; frames < 300 && decoder->decodeNext(); ++frames) {
            decoder->takePending();
            if (decoder->shownWidth() > 0 && decoder->shownHeight() > 0) {
                std::basic_string<std::uint8_t> rgba(
                    static_cast<std::size_t>(decoder->shownWidth()) * decoder->shownHeight() * 4, 0);
                decoder->convertShown(rgba.data());
            }
        }
    }
    std::filesystem::remove(scratchFile());
    return 0;
}
