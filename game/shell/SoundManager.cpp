/*
 * Plays the game's sounds through three audio sources: one for one-shot effects and one for music,
 * both on this object, and a separate one for in-game loops. On start it reads the parent's stored
 * switches, picks a music clip and sets the music going. Switch changes and the game's own mute
 * only set flags and then call applyMutes, the one place that turns flags into mutes. A source or
 * clip that is not set makes the call do nothing.
 */
#include "game/shell/SoundManager.h"

#include <string>

#include "engine/core/Engine.h"

namespace game {

void SoundManager::describe(engine::Operations<SoundManager>& ops) {
    ops.add("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
    ops.add("PlayOvenSound", &SoundManager::PlayOvenSound);
    ops.add("PlayFloorSound", &SoundManager::PlayFloorSound);
    ops.add("PlayMilkSound", &SoundManager::PlayMilkSound);
    ops.add("PlaySaltSound", &SoundManager::PlaySaltSound);
    ops.add("PlayBlenderSound", &SoundManager::PlayBlenderSound);
    ops.add("PlayEatingSound", &SoundManager::PlayEatingSound);
    ops.add("PlaySugarSound", &SoundManager::PlaySugarSound);
    ops.add("PlayButterSound", &SoundManager::PlayButterSound);
    ops.add("PlayEggsSound", &SoundManager::PlayEggsSound);
    ops.add("PlayPourSound", &SoundManager::PlayPourSound);
    ops.add("PlayDecorationSound", &SoundManager::PlayDecorationSound);
    ops.add("PlayDeleteSound", &SoundManager::PlayDeleteSound);
    ops.add("PlayPageTurnSound", &SoundManager::PlayPageTurnSound);
    ops.add("PlayCameraSound", &SoundManager::PlayCameraSound);
    ops.add("PlayCameraFailedSound", &SoundManager::PlayCameraFailedSound);
    ops.add("PlayCelebrationSound", &SoundManager::PlayCelebrationSound);
    ops.add("PlayGateRefusedSound", &SoundManager::PlayGateRefusedSound);
    ops.add("StopOneShotSound", &SoundManager::StopOneShotSound);
    ops.add("PlayMenuBackgroundSound", &SoundManager::PlayMenuBackgroundSound);
    ops.add("PlayBackgroundSound", &SoundManager::PlayBackgroundSound);
    ops.add("PlayEndGameSound", &SoundManager::PlayEndGameSound);
    ops.add("PlayShampooSound", &SoundManager::PlayShampooSound);
    ops.add("PlayShowerSound", &SoundManager::PlayShowerSound);
    ops.add("PlayBabyGiggleSound", &SoundManager::PlayBabyGiggleSound);
    ops.add("StopInGameLoop", &SoundManager::StopInGameLoop);
    ops.add("PlayMuteSound", &SoundManager::PlayMuteSound);
    ops.add("PlayUnMuteSound", &SoundManager::PlayUnMuteSound);
}

// The sources are told apart by position alone: the first on the object is for effects, the second
// for music. Changing their order in the scene would swap the two roles.
engine::AudioSource* SoundManager::effects() const {
    auto sources = object().getComponents<engine::AudioSource>();
    return sources.empty() ? nullptr : sources[0];
}

// A lone source counts as the effects one, so there is no music then.
engine::AudioSource* SoundManager::music() const {
    auto sources = object().getComponents<engine::AudioSource>();
    return sources.size() < 2 ? nullptr : sources[1];
}

void SoundManager::awake() { object().scene().surviveLoads(object()); }

namespace {
// A parent's switch as stored: absent is on; anything but 0 or 1 is on too, with a warning (a
// damaged store must not silence the game for good).
bool readSwitch(const char* key) {
    auto& prefs = engine::Engine::current().prefs();
    if (!prefs.has(key)) return true;
    const int value = prefs.get(key, 1);
    if (value == 0 || value == 1) return value == 1;
    engine::Engine::current().log().warning(std::string("SoundManager: stored ") + key + " is " +
                                            std::to_string(value) + ", not 0 or 1; read as on");
    return true;
}
}  // namespace

// Sets the fields directly because the setters would write to the store; a damaged value therefore
// stays there until the switch is next changed.
void SoundManager::readParentsSwitches() {
    musicEnabled_ = readSwitch(kMusicKey);
    effectsEnabled_ = readSwitch(kEffectsKey);
    applyMutes();
}

// isSound affects the one-shot source only. With effectsEnabled_ true and isSound false, one-shots
// are muted while the loop source is not.
void SoundManager::applyMutes() {
    if (auto* m = music()) m->setMute(!musicEnabled_);
    if (auto* e = effects()) e->setMute(!effectsEnabled_ || !isSound);
    if (auto* loop = inGameLoopAudioSource.get()) loop->setMute(!effectsEnabled_);
}

// Changes the mute and never calls play or stop, so switching back on needs no restart.
void SoundManager::setMusicEnabled(bool on) {
    musicEnabled_ = on;
    engine().prefs().set(kMusicKey, on ? 1 : 0);
    applyMutes();
}

void SoundManager::setEffectsEnabled(bool on) {
    effectsEnabled_ = on;
    engine().prefs().set(kEffectsKey, on ? 1 : 0);
    applyMutes();
}

void SoundManager::start() {
    // Read before any clip is started, so that music a parent switched off does not sound at
    // launch.
    readParentsSwitches();
    if (isMultipleSounds) PlayMenuBackgroundSound();
    else PlayBackgroundSound();
    // Music that is already playing is not started a second time.
    if (auto* m = music(); m && !m->isPlaying()) m->play();
}

void SoundManager::playEffect(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    if (auto* e = effects()) e->playOneShot(clip);
}

void SoundManager::setMusic(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    if (auto* m = music()) m->clip = clip;
}

void SoundManager::StopOneShotSound() {
    if (auto* e = effects()) e->stop();
}

// All loops share one source, so a new clip replaces the one before. An unset clip leaves the
// current loop running.
void SoundManager::playLoop(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    if (auto* loop = inGameLoopAudioSource.get()) {
        loop->clip = clip;
        loop->play();
    }
}

void SoundManager::PlayShampooSound() {
    auto* loop = inGameLoopAudioSource.get();
    // Leaves any running loop alone, whichever clip it plays, so repeated calls do not restart the
    // sound from its beginning.
    if (!loop || loop->isPlaying()) return;
    playLoop(shampooSound);
}

void SoundManager::PlayShowerSound() {
    // Stopped here as well because playLoop returns early on an unset clip, which would leave the
    // previous loop running.
    if (auto* loop = inGameLoopAudioSource.get()) loop->stop();
    playLoop(showerSound);
}

void SoundManager::PlayBabyGiggleSound() { playLoop(babyGigglingSound); }

void SoundManager::StopInGameLoop() {
    if (auto* loop = inGameLoopAudioSource.get()) loop->stop();
}

// Plays nothing: it lowers the game's own flag, which is not written to the store here.
void SoundManager::PlayMuteSound() {
    isSound = false;
    applyMutes();
}

// Does not override the parent: with effectsEnabled_ false the effects source stays muted.
void SoundManager::PlayUnMuteSound() {
    isSound = true;
    applyMutes();
}

}  // namespace game
