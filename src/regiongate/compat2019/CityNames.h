#pragma once
// City-name rules of the Compat2019 validator: normalisation, the Chinese test and the
// English-to-Chinese table.
#include <string>
#include <string_view>

namespace compat2019 {

// Without any 市, 县, 区 or space, trimmed; empty text stays empty.
std::string NormalizeCityName(std::string_view city);
// True when a character lies in U+4E00-9FFF, U+3400-4DBF or U+F900-FAFF.
bool ContainsChinese(std::string_view text);
// The table's Chinese name for the text, or for the first table key inside it; else the
// text unchanged. Keys match case-sensitively.
std::string TranslateToChinese(std::string_view english);

}  // namespace compat2019
