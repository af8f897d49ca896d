#pragma once
// A compiled PCRE2 pattern over UTF-8 text with Unicode classes, run under match and
// depth limits so that hostile text fails a match instead of stalling the frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regiongate {

class PcreRegex {
public:
    // A pattern that does not compile gives a regex that never matches (and is logged).
    explicit PcreRegex(std::string_view pattern, bool caseless = false);
    ~PcreRegex();
    PcreRegex(const PcreRegex&) = delete;
    PcreRegex& operator=(const PcreRegex&) = delete;
    PcreRegex(PcreRegex&&) noexcept;
    PcreRegex& operator=(PcreRegex&&) noexcept;

    // The captured groups of the first match (group 0 is the whole match); absent when
    // nothing matches or matching failed (invalid UTF-8, a limit reached).
    std::optional<std::vector<std::string>> Search(std::string_view subject) const;
    bool Matches(std::string_view subject) const { return Search(subject).has_value(); }
    // Every match replaced by `replacement` (taken literally); absent when matching failed.
    std::optional<std::string> ReplaceAll(std::string_view subject, std::string_view replacement) const;

    // The text with every pattern metacharacter escaped, to match it literally.
    static std::string Escape(std::string_view text);

    static constexpr uint32_t kMatchLimit = 200000;
    static constexpr uint32_t kDepthLimit = 2000;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace regiongate
