#pragma once
// The one component that plays the game's audio: music, short effects and a looping in-game
// sound. Effects play as one-shots on the first audio source of its object, music on the
// second, and the loop on `inGameLoopAudioSource`. An empty clip is skipped silently.
#include "engine/media/AudioSource.h"
#include "game/shell/Singleton.h"

namespace game {

class SoundManager : public engine::Behaviour<SoundManager, Singleton<SoundManager>> {
public:
    static void describe(engine::Operations<SoundManager>& ops);

    // ---- scene settings ----
    engine::Ref<engine::AudioSource> inGameLoopAudioSource;
    bool isMultipleSounds = false;
    bool isSound = true;  // false after PlayMuteSound; nothing reads it
    engine::AudioClipPtr buttonClickSound, floorSound, milkSound, saltSound, ovenSound, blenderSound, eatingSound,
        showerSound, babyGigglingSound, shampooSound, menuBGSound, gameBGSound, endGameBGSound;
    // Effects of the steps the first set leaves silent.
    engine::AudioClipPtr sugarSound, butterSound, eggsSound, pourSound, decorationSound, deleteSound, pageTurnSound,
        cameraSound, cameraFailedSound, celebrationSound;
    engine::AudioClipPtr gateRefusedSound;  // the parental gate's soft "not this time"

    void PlayButtonClickSound() { playEffect(buttonClickSound); }
    void PlayOvenSound() { playEffect(ovenSound); }
    void PlayFloorSound() { playEffect(floorSound); }
    void PlayMilkSound() { playEffect(milkSound); }
    void PlaySaltSound() { playEffect(saltSound); }
    void PlayBlenderSound() { playEffect(blenderSound); }
    void PlayEatingSound() { playEffect(eatingSound); }
    void PlaySugarSound() { playEffect(sugarSound); }
    void PlayButterSound() { playEffect(butterSound); }
    void PlayEggsSound() { playEffect(eggsSound); }
    void PlayPourSound() { playEffect(pourSound); }
    void PlayDecorationSound() { playEffect(decorationSound); }
    void PlayDeleteSound() { playEffect(deleteSound); }
    void PlayPageTurnSound() { playEffect(pageTurnSound); }
    void PlayCameraSound() { playEffect(cameraSound); }
    void PlayCameraFailedSound() { playEffect(cameraFailedSound); }
    void PlayCelebrationSound() { playEffect(celebrationSound); }
    void PlayGateRefusedSound() { playEffect(gateRefusedSound); }
    void StopOneShotSound();
    void PlayMenuBackgroundSound() { setMusic(menuBGSound); }
    void PlayBackgroundSound() { setMusic(gameBGSound); }
    void PlayEndGameSound() { setMusic(endGameBGSound); }
    void PlayShampooSound();
    void PlayShowerSound();
    void PlayBabyGiggleSound();
    void StopInGameLoop();
    void PlayMuteSound();
    void PlayUnMuteSound();

    static constexpr const char* kMusicKey = "musicEnabled";
    static constexpr const char* kEffectsKey = "effectsEnabled";
    bool musicEnabled() const { return musicEnabled_; }
    bool effectsEnabled() const { return effectsEnabled_; }
    // Store the parent's choice and apply it at once.
    void setMusicEnabled(bool on);
    void setEffectsEnabled(bool on);

    void awake() override;
    void start() override;

private:
    engine::AudioSource* effects() const;
    engine::AudioSource* music() const;
    void playEffect(const engine::AudioClipPtr& clip);
    void setMusic(const engine::AudioClipPtr& clip);
    void playLoop(const engine::AudioClipPtr& clip);
    void readParentsSwitches();
    void applyMutes();

    bool musicEnabled_ = true;
    bool effectsEnabled_ = true;
};

}  // namespace game
