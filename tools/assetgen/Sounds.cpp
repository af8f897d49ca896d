/*
 * Builds sounds as float sample vectors and turns such vectors into WAV bytes. AllSounds calls one
 * builder per sound; each builder shapes sine waves or filtered noise with Envelope and ends in
 * Normalise, which fixes the peak. Noise sources and filters are locals with fixed seeds, so
 * sounds do not affect each other and their order in the list is free. The Voices table drives
 * both the material sounds and MaterialStems, and EncodeWav works separately on one finished
 * vector.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRate = static_cast<float>(kSampleRate);

// A small deterministic noise source, so every build writes the same files.
class Noise {
public:
    // The + 1 keeps seed 0 from giving state 0, from which the shifts and xors in Next could never
    // leave.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits divided by 2^23 span 0 to just under 2, so the result runs from -1 to
        // just under 1; 0x800000 gives exactly 0.
        return static_cast<float>(state_ & 0xffffff) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Truncates to whole samples: 0.05 s is 1102.5 samples and gives 1102.
size_t Samples(float seconds) { return static_cast<size_t>(seconds * kRate); }

// One-pole low-pass; `cutoff` in Hz.
struct LowPass {
    // `y` carries the last output from call to call, so each signal needs its own filter, fed in
    // time order. `a` is the share of the gap to the input closed per sample: a 500 Hz cutoff
    // gives about 0.13.
    float y = 0, a;
    explicit LowPass(float cutoff) : a(1 - std::exp(-2 * kPi * cutoff / kRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

// Returns what the low-pass takes away, so it too must see each sample once and in order.
struct HighPass {
    LowPass low;
    explicit HighPass(float cutoff) : low(cutoff) {}
    float operator()(float x) { return x - low(x); }
};

// A resonant band around `freq` (two-pole), for knocks and ringing.
struct Resonator {
    float b1, b2, y1 = 0, y2 = 0, gain;
    Resonator(float freq, float decaySeconds) {
        // The pole radius stays below 1 for a positive decay, so the ringing dies out, falling to
        // 1/e after `decaySeconds`.
        float r = std::exp(-1 / (decaySeconds * kRate));
        b1 = 2 * r * std::cos(2 * kPi * freq / kRate);
        b2 = -r * r;
        // Scales the input down to offset the build-up at resonance. With a 0.05 s decay it is
        // only about 0.0009, which is why Strike multiplies the knock by 18.
        gain = 1 - r;
    }
    float operator()(float x) {
        float y = gain * x + b1 * y1 + b2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Rises in a straight line to 1 at `attack`, then falls to 1/e after each further `decay` seconds.
// Both branches meet at 1, so there is no jump between them.
float Envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Scales up as well as down, so only the balance between layers matters before this call. Silent
// or empty input is left alone, which avoids dividing by zero.
void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 0) return;
    for (float& v : s) v *= peak / m;
}

std::vector<float> Thud(float seconds, float pitch, float weight, uint32_t seed) {
    std::vector<float> s(Samples(seconds));
    Noise n(seed);
    LowPass lp(500 * pitch);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The t * (1 - t) term makes the pitch sink: the momentary frequency is the base times (1
        // - 2t). With pitch 1 it starts at 100 Hz and reaches 64 Hz at 0.18 s. Past 0.5 s it would
        // climb again, so keep thuds shorter than that.
        float body = std::sin(2 * kPi * (60 + 40 * pitch) * t * (1 - t)) * Envelope(t, 0.004f, seconds * 0.3f);
        s[i] = body * weight + lp(n.Next()) * Envelope(t, 0.002f, seconds * 0.18f) * 2.5f;
    }
    Normalise(s, 0.9f);
    return s;
}

// The character of one block material, varied by `variant` (pitch and noise seed).
struct MaterialVoice {
    std::string stem;
    float ring;      // resonant frequency of the knock, 0 for none
    float cutoff;    // low-pass of the noise
    float length;    // seconds
    float crackle;   // 0..1 random impulses (gravel)
};

// Built on the first call and kept, so the returned reference stays valid. Columns follow the
// field order of MaterialVoice; a new row adds eight sounds and one stem without other changes.
const std::vector<MaterialVoice>& Voices() {
    static const std::vector<MaterialVoice> voices = {
        {"stone", 1400, 5000, 0.12f, 0.2f}, {"wood", 420, 2200, 0.16f, 0.0f}, {"grass", 0, 1800, 0.2f, 0.1f},
        {"gravel", 0, 3500, 0.22f, 0.8f},   {"sand", 0, 1300, 0.22f, 0.05f},  {"cloth", 0, 700, 0.14f, 0.0f},
    };
    return voices;
}

std::vector<float> Strike(const MaterialVoice& v, int variant, bool dig) {
    // Variants 1 to 4 give pitch factors 0.96, 1.04, 1.12 and 1.20, which move both the noise
    // cutoff and the knock.
    float pitch = 0.88f + 0.08f * static_cast<float>(variant);
    float length = v.length * (dig ? 1.6f : 1.0f);
    std::vector<float> s(Samples(length));
    // Only the length of the stem enters the seed, so stone, grass and cloth start from the same
    // noise and differ through their table values. Changing a stem's length changes its sounds.
    Noise n(static_cast<uint32_t>(variant * 97 + (dig ? 7 : 3)) + static_cast<uint32_t>(v.stem.size()) * 131);
    LowPass lp(v.cutoff * pitch);
    HighPass hp(dig ? 300.0f : 120.0f);
    // The floor of 50 Hz only gives materials without a knock a valid filter; its output is not
    // used for them.
    Resonator ring(std::max(v.ring, 50.0f) * pitch, 0.05f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Digging scrapes twice; placing is one stroke.
        float second = t > length * 0.45f ? 0.7f * Envelope(t - length * 0.45f, 0.003f, length * 0.15f) : 0.0f;
        // When digging, the second scrape starts at 45% of the length with 0.7 of the strength, on
        // top of the first one's tail. For stone that is 0.086 s into 0.192 s.
        float env = dig ? Envelope(t, 0.003f, length * 0.18f) + second : Envelope(t, 0.002f, length * 0.25f);
        float x = hp(lp(n.Next()));
        // Crackle is the chance of an impulse: gravel's 0.8 puts the threshold at 0.936, so about
        // 6.4% of samples get one. It is added after the filters to stay sharp, and before the
        // resonator so that it also excites the knock.
        if (v.crackle > 0 && std::abs(n.Next()) > 1 - v.crackle * 0.08f) x += n.Next() * 3;
        float knock = v.ring > 0 ? ring(x) * 18 : 0;
        s[i] = (x + knock) * env;
    }
    Normalise(s, 0.8f);
    return s;
}

// A whoosh: noise through a low-pass whose cutoff rises and falls with the swing.
std::vector<float> Swing() {
    const float length = 0.28f;
    std::vector<float> s(Samples(length));
    Noise n(501);
    LowPass lp(500);
    for (size_t i = 0; i < s.size(); ++i) {
        float u = static_cast<float>(i) / kRate / length;
        float arc = std::sin(kPi * u);
        // Recomputed per sample, going from 400 Hz at the ends to 2600 Hz in the middle, while the
        // filter keeps its `y`. The cutoff given to the constructor is replaced before the first
        // sample.
        lp.a = 1 - std::exp(-2 * kPi * (400 + 2200 * arc) / kRate);
        s[i] = lp(n.Next()) * arc * arc;
    }
    Normalise(s, 0.7f);
    return s;
}

std::vector<float> Tone(float seconds, const std::function<float(float)>& freq, float decay, float harmonics) {
    std::vector<float> s(Samples(seconds));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Adding up the phase keeps the wave continuous when `freq` changes, even in a step such
        // as pickup's 880 to 1320 Hz. Computing sin(freq * t) directly would jump there.
        phase += 2 * kPi * freq(t) / kRate;
        s[i] = (std::sin(phase) + harmonics * std::sin(2 * phase)) * Envelope(t, 0.003f, decay);
    }
    Normalise(s, 0.6f);
    return s;
}

std::vector<float> Hit() {
    auto s = Thud(0.14f, 1.6f, 0.5f, 601);
    Noise n(603);
    HighPass hp(1500);
    for (size_t i = 0; i < s.size(); ++i) s[i] += hp(n.Next()) * Envelope(static_cast<float>(i) / kRate, 0.001f, 0.02f);
    // The thud arrives already scaled to 0.9 and the click is added on top, so the peak has to be
    // set again.
    Normalise(s, 0.85f);
    return s;
}

// The two sounds laid over each other, as long as the longer.
std::vector<float> Mix(std::vector<float> a, const std::vector<float>& b) {
    if (a.size() < b.size()) a.resize(b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) a[i] += b[i];
    Normalise(a, 0.85f);
    return a;
}

std::vector<float> Eat() {
    std::vector<float> s(Samples(0.45f));
    Noise n(701);
    LowPass lp(2600);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The remainder restarts the envelope every 0.15 s, giving three bites in 0.45 s. Each has
        // faded to under 1% before the next begins.
        float bites = Envelope(std::fmod(t, 0.15f), 0.002f, 0.03f);
        s[i] = lp(n.Next()) * bites;
    }
    Normalise(s, 0.7f);
    return s;
}

// The calm loop: four bars of soft chords with a slow plucked pentatonic line over them.
// Notes that ring past the end wrap to the start, so the loop has no seam.
std::vector<float> MusicLoop() {
    const float bpm = 72, beat = 60 / bpm;
    const int bars = 8;
    // Eight bars of four beats at 0.83 s each come to about 26.7 s.
    const float length = bars * 4 * beat;
    std::vector<float> s(Samples(length), 0.0f);
    auto addNote = [&](float start, float seconds, float freq, float gain, float attack, float decay) {
        size_t first = Samples(start), n = Samples(seconds);
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / kRate;
            float v = (std::sin(2 * kPi * freq * t) + 0.25f * std::sin(4 * kPi * freq * t) +
                       0.1f * std::sin(6 * kPi * freq * t)) *
                      gain * Envelope(t, attack, decay);
            s[(first + i) % s.size()] += v;
        }
    };
    // Twelve semitones double the frequency: 0 is 440 Hz and -21 is about 131 Hz.
    auto hz = [](int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); };
    // C major, A minor, F major, G major, twice: roots and thirds and fifths, low and soft.
    const int chords[4][3] = {{-21, -17, -14}, {-24, -21, -17}, {-28, -24, -21}, {-26, -22, -19}};
    // Each chord lasts 4.5 beats in a 4-beat bar, so it overlaps the next by half a beat, and the
    // last one runs into the start of the loop.
    for (int bar = 0; bar < bars; ++bar)
        for (int note : chords[bar % 4]) addNote(static_cast<float>(bar) * 4 * beat, 4.5f * beat, hz(note), 0.16f, 0.6f, 2.2f);
    // The melody: a fixed walk over the pentatonic scale, one note per beat, some rests.
    const int scale[] = {-9, -7, -5, -2, 0, 3, 5, 7};
    // Entries index `scale`, so they must stay below 8; a negative one is a rest. The first, 4,
    // picks offset 0, which is 440 Hz.
    const int walk[] = {4, 5, 4, 2, 3, 2, 1, -1, 2, 3, 5, 4, 3, 1, 0, -1, 4, 6, 5, 4, 2, 3, 1, -1, 0, 2, 1, 3, 2, 1, 0, -1};
    for (int i = 0; i < bars * 4; ++i) {
        int step = walk[i % 32];
        if (step < 0) continue;
        addNote(static_cast<float>(i) * beat, 2.5f * beat, hz(scale[step]), 0.12f, 0.01f, 0.7f);
    }
    LowPass warm(3000);
    for (float& v : s) v = warm(v);
    Normalise(s, 0.5f);
    return s;
}

}  // namespace

const std::vector<std::string>& MaterialStems() {
    static const std::vector<std::string> stems = [] {
        std::vector<std::string> out;
        for (const auto& v : Voices()) out.push_back(v.stem);
        return out;
    }();
    return stems;
}

std::vector<Sound> AllSounds() {
    std::vector<Sound> out;
    out.emplace_back("sounds/fallsmall", Thud(0.18f, 1.0f, 0.6f, 11));
    out.emplace_back("sounds/fallbig", Thud(0.4f, 0.6f, 1.0f, 13));
    for (const auto& v : Voices())
        for (int k = 1; k <= 4; ++k) {
            // `k` is both the file number and the variant that sets pitch and noise, so
            // renumbering changes the sounds.
            out.emplace_back("sounds/" + v.stem + std::to_string(k), Strike(v, k, false));
            out.emplace_back("sounds/dig_" + v.stem + std::to_string(k), Strike(v, k, true));
        }
    out.emplace_back("sounds/swing", Swing());
    out.emplace_back("sounds/hit", Hit());
    out.emplace_back("sounds/eat", Eat());
    // A creature's hit on the player: a dull thump with a falling cry; a creature's death: a
    // longer falling groan.
    out.emplace_back("sounds/hurt", Mix(Thud(0.2f, 1.2f, 0.8f, 801), Tone(0.25f, [](float t) { return 520.0f - 900.0f * t; }, 0.12f, 0.4f)));
    out.emplace_back("sounds/creature_death", Tone(0.6f, [](float t) { return 300.0f - 260.0f * t; }, 0.35f, 0.6f));
    out.emplace_back("sounds/click", Tone(0.05f, [](float) { return 1800.0f; }, 0.012f, 0.2f));
    out.emplace_back("sounds/pickup", Tone(0.16f, [](float t) { return t < 0.06f ? 880.0f : 1320.0f; }, 0.08f, 0.1f));
    out.emplace_back("sounds/music_calm", MusicLoop());
    return out;
}

std::vector<unsigned char> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and length: 44 header bytes less 8 is 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sampleRate));
    // Bytes per second: two per mono sample, so 22050 Hz gives 44100.
    u32(static_cast<uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    // Clamping comes first so the rounded value fits 16 bits. The signed step keeps the two's
    // complement pattern: -1 becomes -32767, stored as 0x8001.
    for (float v : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return out;
}

}  // namespace assetgen
