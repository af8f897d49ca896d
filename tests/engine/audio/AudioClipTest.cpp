// Decoding WAV and Ogg Vorbis bytes into clips, and refusing what is not a sound.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "SoundFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"

namespace {

using namespace engine;
using namespace soundfiles;

// One sound given as raw bytes and the interleaved 16-bit samples it must decode to. The channel
// count is listed apart because decoding can reduce it.
struct WavCase {
    const char* name;
    int format, channels, bits;
    Bytes data;
    std::vector<int16_t> expected;
    int expectedChannels;
};
// GoogleTest finds this by its name and argument type and prints the case name in place of the
// struct's bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

Bytes Floats(std::initializer_list<float> v) {
    Bytes b;
    for (float f : v) {
        // Copies the bit pattern, since Put writes integers and a plain conversion would change
        // the value.
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Put(b, u, 4);
    }
    return b;
}

class WavDecodeTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecodeTest, ConvertsToSixteenBitSamples) {
    const WavCase& c = GetParam();
    auto clip = AudioClip::Decode(Wav(c.format, c.channels, 22050, c.bits, c.data, true), "w");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.expectedChannels);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->data(), c.expected);
}

// 8-bit samples are unsigned around 128, so 255 becomes (255 - 128) * 256 = 32512. The 24-bit
// bytes FF 34 12 are 0x1234FF with the lowest byte first, and dropping the low byte leaves 0x1234.
// Floats are scaled by 32767 and rounded, so 0.5 gives 16384; 2.0 is clamped and NaN becomes 0. Of
// four channels the first two of each frame stay. In the truncated case a stereo frame takes 4
// bytes, so the fifth byte is ignored.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavDecodeTest,
    ::testing::Values(
        WavCase{"Pcm16Stereo", 1, 2, 16, Pcm16({1, -2, 32767, -32768}), {1, -2, 32767, -32768}, 2},
        WavCase{"Pcm8", 1, 1, 8, Bytes{0, 128, 255}, {-32768, 0, 32512}, 1},
        WavCase{"Pcm24KeepsTheTopBits", 1, 1, 24, Bytes{0xFF, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}, 1},
        WavCase{"FloatClamped", 3, 1, 32, Floats({0.5f, -1.0f, 2.0f, NAN}), {16384, -32767, 32767, 0}, 1},
        WavCase{"FourChannelsKeepTwo", 1, 4, 16, Pcm16({1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 5, 6}, 2},
        WavCase{"TruncatedDataReadsWhatIsThere", 1, 2, 16, Bytes{1, 0, 2, 0, 3}, {1, 2}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClipTest, ClipLengthFollowsFramesAndRate) {
    auto clip = AudioClip::Decode(Wav(1, 2, 8000, 16, Pcm16(std::vector<int16_t>(8000, 7))), "half");
    ASSERT_TRUE(clip);
    // 8000 values in two channels are 4000 frames, which last half a second at 8000 Hz.
    EXPECT_EQ(clip->samples(), 4000);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(AudioClipTest, OggVorbisDecodes) {
    struct Case {
        int channels, rate, packets;
    };
    for (Case c : {Case{1, 44100, 9}, Case{2, 22050, 5}}) {
        auto clip = AudioClip::Decode(SilentOgg(c.channels, c.rate, c.packets), "ogg");
        ASSERT_TRUE(clip) << c.channels << " channels";
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        // The first Vorbis audio packet only prepares the overlap and yields no samples; each
        // later one adds 128, so 9 packets give 1024 and 5 give 512.
        EXPECT_EQ(clip->samples(), (c.packets - 1) * 128);
        EXPECT_TRUE(std::all_of(clip->data().begin(), clip->data().end(), [](int16_t s) { return s == 0; }));
    }
}

TEST(AudioClipTest, BytesThatAreNoSoundAreRefusedAndLogged) {
    Bytes ogg = SilentOgg(1, 44100, 4);
    Bytes damaged = ogg;
    damaged[29] ^= 0xFF;  // the "vorbis" mark of the first header (page header 27 bytes, one lacing byte, type)
    // Forty bytes end inside the first header packet, which begins after the 28 bytes of its page
    // header.
    Bytes cut(ogg.begin(), ogg.begin() + 40);
    Bytes noData = Wav(1, 1, 8000, 16, {});
    // An empty data chunk is just its 8-byte header at the end of the file, so cutting 8 bytes
    // removes it whole.
    noData.resize(noData.size() - 8);  // no data chunk at all
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"unknown wav format", Wav(2, 1, 8000, 4, Bytes{1, 2})},
        {"zero channels", Wav(1, 0, 8000, 16, Bytes{1, 2})},
        {"no data chunk", noData},
        {"damaged ogg", damaged},
        {"cut ogg", cut},
    };
    for (const auto& [what, bytes] : cases) {
        // A new capture for each case, so an earlier error cannot satisfy the check. The name
        // given to Decode has to appear in the message.
        LogCapture log;
        EXPECT_FALSE(AudioClip::Decode(bytes, what)) << what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, what)) << what;
    }
}

TEST(AudioClipTest, LoadsByResourcePathWithOrWithoutExtension) {
    auto root = std::filesystem::path(::testing::TempDir()) / "audio-load";
    auto dir = root / "assets";
    std::filesystem::create_directories(dir / "sounds");
    Bytes wav = Wav(1, 1, 8000, 16, Pcm16({5, 6}));
    // The second copy really exists outside the assets folder, so its refusal below cannot be put
    // down to a missing file.
    for (auto path : {dir / "sounds" / "fallbig.wav", root / "outside.wav"})
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    auto previous = Resources::assetsPath();
    Resources::setAssetsPath(dir);
    auto clip = AudioClip::Load("sounds/fallbig");
    auto missing = AudioClip::Load("sounds/nothing");
    auto outside = AudioClip::Load("../outside");
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the temporary path for later tests.
    Resources::setAssetsPath(previous);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "fallbig");
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{5, 6}));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(outside) << "paths out of the assets folder are refused";
}

}  // namespace
