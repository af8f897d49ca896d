/*
 * Loads a privacy text for the chosen company and language, and polls each frame for a language
 * change.
 */
#include "host/yinsi.h"

#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"
#include "ui/LocalizationManager.h"

// For example, kb gives "Company/yinsi_kb" in Chinese and "Company/yinsi_kb_en" in any other
// language.
std::string yinsi::ResourcePath(COMPANYNAME company, const std::string& language) {
    static const char* const kNames[] = {"ka", "kb", "kc", "kd"};
    std::string path = std::string("Company/yinsi_") + kNames[static_cast<int>(company)];
    return language == LocalizationManager::chinese ? path : path + "_en";
}

void yinsi::Update() {
    if (LocalizationManager::GetInstance().language != loadedLanguage_) Load();
}

void yinsi::Load() {
    // Recorded before loading, so a missing text is reported once and not again on each Update.
    loadedLanguage_ = LocalizationManager::GetInstance().language;
    std::string path = ResourcePath(CompanyName, loadedLanguage_);
    auto body = engine::Resources::LoadText(path);
    if (!body) engine::Debug::LogError("找不到隐私文本 " + path);
    if (text) text->text = body.value_or("");
}
