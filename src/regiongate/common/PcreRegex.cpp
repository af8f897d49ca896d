/*
 * Compiles a PCRE2 pattern once and runs it for searches and literal replacements, with PCRE2's
 * own types kept inside Impl. The constructor leaves either a compiled code plus a match context
 * carrying both limits, or a null code. Search and ReplaceAll test for that null first and then
 * answer with an absent value, so a bad pattern shows up as "no result" and not as an error.
 */
#include "regiongate/common/PcreRegex.h"

// Must come before pcre2.h, which uses it to map the unsuffixed names to the 8-bit library; the
// header refuses to compile without it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>

#include "engine/platform/Debug.h"

namespace regiongate {

struct PcreRegex::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;

    // Both free functions accept null, so an Impl whose pattern did not compile needs no special
    // case.
    ~Impl() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

namespace {
PCRE2_SPTR Units(std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

struct MatchData {
    explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
    pcre2_match_data* data;
};
}  // namespace

PcreRegex::PcreRegex(std::string_view pattern, bool caseless) : impl_(std::make_unique<Impl>()) {
    uint32_t options = PCRE2_UTF | PCRE2_UCP | (caseless ? PCRE2_CASELESS : 0);
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(Units(pattern), pattern.size(), options, &error, &offset, nullptr);
    if (!impl_->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        engine::Debug::LogError("A pattern does not compile: " + std::string(pattern) + ": " +
                                reinterpret_cast<const char*>(message));
        return;
    }
    impl_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(impl_->context, kMatchLimit);
    pcre2_set_depth_limit(impl_->context, kDepthLimit);
}

// These are defaulted here and not in the header because unique_ptr needs the complete Impl to
// delete it. A moved-from regex has a null impl_, which Search and ReplaceAll test for.
PcreRegex::~PcreRegex() = default;
PcreRegex::PcreRegex(PcreRegex&&) noexcept = default;
PcreRegex& PcreRegex::operator=(PcreRegex&&) noexcept = default;

std::optional<std::vector<std::string>> PcreRegex::Search(std::string_view subject) const {
    if (!impl_ || !impl_->code) return std::nullopt;
    MatchData match(impl_->code);
    if (!match.data) return std::nullopt;
    // The count is the highest group that took part plus one, so trailing unset groups are left
    // out: "(a)|(b)" gives two entries on "a", but three on "b", with group 1 as empty text.
    int count = pcre2_match(impl_->code, Units(subject), subject.size(), 0, 0, match.data, impl_->context);
    if (count <= 0) return std::nullopt;  // no match, or an error such as invalid UTF-8 or a limit
    PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match.data);
    std::vector<std::string> groups;
    for (int i = 0; i < count; ++i) {
        PCRE2_SIZE begin = offsets[2 * i], end = offsets[2 * i + 1];
        groups.emplace_back(begin == PCRE2_UNSET ? std::string() : std::string(subject.substr(begin, end - begin)));
    }
    return groups;
}

std::optional<std::string> PcreRegex::ReplaceAll(std::string_view subject, std::string_view replacement) const {
    if (!impl_ || !impl_->code) return std::nullopt;
    const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    // A first guess at the size. If it is too small, the overflow option makes PCRE2 store the
    // needed size in length, and the second attempt uses that. Replacing "a" by "xyz" in "aa"
    // starts with 3 units, is told 7, and ends with 6 characters.
    std::string out(subject.size() + 1, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = out.size();
        int rc = pcre2_substitute(impl_->code, Units(subject), subject.size(), 0, options, nullptr, impl_->context,
                                  Units(replacement), replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()),
                                  &length);
        if (rc >= 0) {
            // On success length leaves out the terminating zero. An rc of 0 means nothing matched,
            // and the subject comes back unchanged.
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) return std::nullopt;
        out.assign(length, '\0');  // the length needed, with room for the terminator
    }
    return std::nullopt;
}

std::string PcreRegex::Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Letters and digits stay bare because a backslash would give them a meaning, as in "\d".
        // Bytes from 0x80 up stay bare because a backslash between them would break a UTF-8
        // sequence.
        if (u < 0x80 && !std::isalnum(u)) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace regiongate
