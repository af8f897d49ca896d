/*
 * Masks secret query values by cutting the address at the first '?', at a '#' after it and at each
 * '&', then joining the pieces again with their separators. Text outside the query is copied as it
 * stands.
 */
#include "regiongate/common/SecretMask.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace regiongate {
namespace {

// A substring test, so "apiKey" and "access_token" count as secret, and so does "monkey".
bool IsSecretName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 4> kWords = {"key", "token", "secret", "password"};
    return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

// One "name=value" piece of the query, masked when its name is secret.
std::string MaskPair(std::string_view pair) {
    // Only the first '=' splits the pair, so "token=a=b" becomes "token=***" with no part of the
    // value left over.
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos || !IsSecretName(pair.substr(0, eq))) return std::string(pair);
    return std::string(pair.substr(0, eq + 1)) + "***";
}

}  // namespace

std::string MaskSecretsInUrl(std::string_view url) {
    size_t q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    size_t hash = url.find('#', q);
    std::string_view query = url.substr(q + 1, hash == std::string_view::npos ? std::string_view::npos : hash - q - 1);
    std::string out(url.substr(0, q + 1));
    // The loop ends after the last piece and not at the end of the text, so empty pieces survive:
    // "a=1&&b=2" keeps both separators.
    for (size_t start = 0;;) {
        size_t amp = query.find('&', start);
        out += MaskPair(query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos) break;
        out += '&';
        start = amp + 1;
    }
    if (hash != std::string_view::npos) out += url.substr(hash);
    return out;
}

}  // namespace regiongate
