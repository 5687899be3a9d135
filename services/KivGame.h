#pragma once
// The services library's persistent settings, read and written straight through the
// preference store (nothing is cached): the first-run marker "prefsSet", "soundEnabled" (1 on
// first read) and "rateClicked" (0 on first read). Any stored value other than 1 reads false.
namespace services {

class KivGame {
public:
    // The single object, made on first use; the first use on a fresh install writes the
    // first-run marker.
    static KivGame& Instance();
    static void InitializeGame();
    // True only in the run that wrote the first-run marker.
    static bool IsGameInitialized();

    bool soundEnabled() const;
    void setSoundEnabled(bool enabled);
    bool rateClicked() const;
    void setRateClicked(bool clicked);
};

}  // namespace services
