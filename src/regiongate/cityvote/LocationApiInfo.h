#pragma once
// One endpoint of the city vote: its address, its name and the reader of its answers.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace cityvote {

struct LocationApiInfo {
    using Parser = std::function<std::optional<std::string>(const std::string&)>;

    LocationApiInfo(std::string url, std::string name, Parser parseFunc)
        : Url(std::move(url)), Name(std::move(name)), ParseFunc(std::move(parseFunc)) {}

    std::string Url;
    std::string Name;
    Parser ParseFunc;  // the answer text to a city, or absent
};

}  // namespace cityvote
