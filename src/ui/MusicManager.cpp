#include "ui/MusicManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/settings/Settings.h"

void MusicManager::Awake() {
    if (!engine::Settings::HasKey("music")) engine::Settings::SetInt("music", 1);
}

void MusicManager::setMusic(int num) { engine::Settings::SetInt("music", num); }

void MusicManager::Update() {
    // The store's revision moves with every change, so the switch is read again only then.
    if (seenRevision_ && *seenRevision_ == engine::Settings::Revision()) return;
    seenRevision_ = engine::Settings::Revision();
    int music = engine::Settings::GetInt("music", 1);
    if (music != 0 && music != 1) return;
    engine::AudioListener::volume = static_cast<float>(music);
    if (music_on) music_on->SetActive(music == 1);
    if (music_off) music_off->SetActive(music == 0);
}
