/*
 * Converts whole sound files held in memory into interleaved 16-bit samples of one or two
 * channels. DecodeWav walks the RIFF chunks itself and needs a usable format chunk before the data
 * chunk, whose samples it converts one by one. DecodeOgg hands the bytes to stb_vorbis and copies
 * the result. Both pass their samples through KeepTwoChannels and return nothing for input they
 * cannot use.
 */
#include "engine/audio/AudioDecode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

// The decoder's implementation lives in this file only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr int kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& b) : b_(b) {}
    // Subtracting from the size after testing `at` keeps the check right even where `at + n` would
    // wrap around.
    bool Has(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    // Little-endian, put together byte by byte so that alignment does not matter. U32, U16 and At
    // check no bounds, so Has must come first. The top byte is cast before its shift because it
    // could reach the sign bit of an int.
    uint32_t U32(size_t at) const { return b_[at] | b_[at + 1] << 8 | b_[at + 2] << 16 | static_cast<uint32_t>(b_[at + 3]) << 24; }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(b_[at] | b_[at + 1] << 8); }
    bool Tag(size_t at, std::string_view tag) const { return Has(at, 4) && std::memcmp(&b_[at], tag.data(), 4) == 0; }
    const unsigned char* At(size_t at) const { return &b_[at]; }
    size_t size() const { return b_.size(); }

private:
    const std::vector<unsigned char>& b_;
};

struct WavFormat {
    int format = 0, channels = 0, frequency = 0, bits = 0;
};

// Needs a format accepted by FormatUsable and a whole sample at `p`.
int16_t ToInt16(const unsigned char* p, const WavFormat& f) {
    if (f.format == kFormatFloat) {
        float v;
        std::memcpy(&v, p, 4);
        // NaN would pass through the clamp and has no integer value, so it becomes silence;
        // infinities do too.
        if (!std::isfinite(v)) v = 0;
        // Clamping first keeps the result in range: 1.0 and anything louder give 32767, -1.0 gives
        // -32767.
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    switch (f.bits) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        case 8: return static_cast<int16_t>((p[0] - 128) << 8);
        case 16: return static_cast<int16_t>(p[0] | p[1] << 8);
        default: return static_cast<int16_t>(p[f.bits / 8 - 2] | p[f.bits / 8 - 1] << 8);  // keep the top 16 bits
    }
}

bool FormatUsable(const WavFormat& f) {
    bool pcm = f.format == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    bool flt = f.format == kFormatFloat && f.bits == 32;
    return (pcm || flt) && f.channels >= 1 && f.channels <= 8 && f.frequency > 0;
}

// More than two channels keep the first two.
std::vector<int16_t> KeepTwoChannels(const int16_t* interleaved, size_t frames, int channels) {
    int kept = std::min(channels, 2);
    std::vector<int16_t> out;
    out.reserve(frames * static_cast<size_t>(kept));
    // The read position steps by the source's channel count: with 6 channels, frame 2 gives
    // samples 12 and 13.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < kept; ++c) out.push_back(interleaved[i * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
    return out;
}

}  // namespace

std::optional<DecodedAudio> DecodeWav(const std::vector<unsigned char>& bytes) {
    Reader r(bytes);
    if (!r.Tag(0, "RIFF") || !r.Tag(8, "WAVE")) return std::nullopt;
    WavFormat fmt;
    bool haveFormat = false;
    for (size_t at = 12; r.Has(at, 8);) {
        size_t size = r.U32(at + 4), body = at + 8;
        if (r.Tag(at, "fmt ") && r.Has(body, 16)) {
            fmt.format = r.U16(body);
            fmt.channels = r.U16(body + 2);
            fmt.frequency = static_cast<int>(r.U32(body + 4));
            fmt.bits = r.U16(body + 14);
            // The extensible layout keeps the real format in the first two bytes of its subformat
            // GUID, 24 bytes into the chunk.
            if (fmt.format == kFormatExtensible && size >= 26 && r.Has(body, 26)) fmt.format = r.U16(body + 24);
            haveFormat = FormatUsable(fmt);
        } else if (r.Tag(at, "data") && haveFormat) {
            // A data chunk that claims more than the file holds is read as far as it goes.
            size_t available = std::min(size, r.size() - body);
            // Not zero, since a usable format has at least one channel and 8 bits. Stereo at 24
            // bits takes 6 bytes a frame, so 20 bytes give 3 frames and the last 2 bytes are
            // dropped.
            size_t frameBytes = static_cast<size_t>(fmt.channels) * static_cast<size_t>(fmt.bits / 8);
            size_t frames = available / frameBytes;
            std::vector<int16_t> all(frames * static_cast<size_t>(fmt.channels));
            for (size_t i = 0; i < all.size(); ++i) all[i] = ToInt16(r.At(body + i * static_cast<size_t>(fmt.bits / 8)), fmt);
            return DecodedAudio{KeepTwoChannels(all.data(), frames, fmt.channels), std::min(fmt.channels, 2), fmt.frequency};
        }
        // A chunk that claims more than the whole file leaves nothing behind it to find.
        if (size > r.size()) break;
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::optional<DecodedAudio> DecodeOgg(const std::vector<unsigned char>& bytes) {
    // stb_vorbis takes the length as an int, so larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    int channels = 0, rate = 0;
    short* output = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames < 0 || !output || channels <= 0 || rate <= 0) {
        // stb_vorbis leaves its buffer to the caller, so both ways out free it; freeing null does
        // nothing.
        std::free(output);
        return std::nullopt;
    }
    DecodedAudio out{KeepTwoChannels(output, static_cast<size_t>(frames), channels), std::min(channels, 2), rate};
    std::free(output);
    return out;
}

}  // namespace engine
