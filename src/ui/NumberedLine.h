#pragma once
// A UI text line made from two numbers in the current language, set by its owner every frame.
// Making it costs a table look-up and a format, so it is made again only when a number or the
// language changes, or when something else has written the text since.
#include <array>
#include <optional>
#include <string>

#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"

class NumberedLine {
public:
    using Numbers = std::array<int, 2>;

    // Sets `text` to what `make` returns, unless the line shown was made from these numbers in
    // this language and the text still holds it.
    template <class Make>
    void Show(engine::ui::Text& text, Numbers numbers, Make&& make) {
        const std::string& language = LocalizationManager::GetInstance().language;
        if (made_ && made_->numbers == numbers && made_->language == language && text.text == made_->line) return;
        text.text = make();
        made_ = Made{numbers, language, text.text};
    }

private:
    struct Made {
        Numbers numbers;
        std::string language;
        std::string line;
    };
    std::optional<Made> made_;
};
