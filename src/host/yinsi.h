#pragma once
// Fills a text with one of the privacy texts ("Company/yinsi_ka" to "yinsi_kd") each time it
// is enabled, in the current language (the English texts end in "_en"), and again after a
// switch of language.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

enum class COMPANYNAME { ka = 0, kb = 1, kc = 2, kd = 3 };

class yinsi : public engine::Component {
public:
    COMPANYNAME CompanyName = COMPANYNAME::ka;
    engine::Ref<engine::ui::Text> text;

    static std::string ResourcePath(COMPANYNAME company, const std::string& language);

    void OnEnable() override { Load(); }
    void Update() override;

private:
    void Load();
    std::string loadedLanguage_;
};
