#pragma once
// Sound files made in memory for the decoder tests: WAV in any sample format, and a small
// Ogg Vorbis stream (headers and silent audio packets, with correct page checksums).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundfiles {

using Bytes = std::vector<unsigned char>;

inline void Put(Bytes& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
inline void Put(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }

// A WAV file; `data` holds the sample bytes as the format stores them.
inline Bytes Wav(int format, int channels, int rate, int bits, const Bytes& data, bool extraChunk = false) {
    Bytes b;
    Put(b, "RIFF");
    Put(b, 0, 4);  // patched below
    Put(b, "WAVE");
    if (extraChunk) {  // an odd-sized chunk before the format, padded to even
        Put(b, "LIST");
        Put(b, 3, 4);
        Put(b, "abc");
        b.push_back(0);
    }
    Put(b, "fmt ");
    Put(b, 16, 4);
    Put(b, static_cast<uint64_t>(format), 2);
    Put(b, static_cast<uint64_t>(channels), 2);
    Put(b, static_cast<uint64_t>(rate), 4);
    Put(b, static_cast<uint64_t>(rate * channels * bits / 8), 4);
    Put(b, static_cast<uint64_t>(channels * bits / 8), 2);
    Put(b, static_cast<uint64_t>(bits), 2);
    Put(b, "data");
    Put(b, data.size(), 4);
    b.insert(b.end(), data.begin(), data.end());
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

inline Bytes Pcm16(const std::vector<int16_t>& samples) {
    Bytes b;
    for (int16_t s : samples) Put(b, static_cast<uint16_t>(s), 2);
    return b;
}

// Bits packed from the least significant end, as Vorbis packs them.
class BitWriter {
public:
    void Write(uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<unsigned char>(1 << (used_ % 8));
            ++used_;
        }
    }
    Bytes bytes;

private:
    size_t used_ = 0;
};

inline uint32_t OggCrc(const Bytes& page) {
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

inline void Page(Bytes& out, const std::vector<Bytes>& packets, int flags, uint64_t granule, uint32_t sequence) {
    Bytes page;
    Put(page, "OggS");
    page.push_back(0);
    page.push_back(static_cast<unsigned char>(flags));
    Put(page, granule, 8);
    Put(page, 0x5EED, 4);
    Put(page, sequence, 4);
    Put(page, 0, 4);  // checksum, filled in below
    Bytes lacing, body;
    for (const Bytes& p : packets) {
        size_t n = p.size();
        for (; n >= 255; n -= 255) lacing.push_back(255);
        lacing.push_back(static_cast<unsigned char>(n));
        body.insert(body.end(), p.begin(), p.end());
    }
    page.push_back(static_cast<unsigned char>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), body.begin(), body.end());
    uint32_t crc = OggCrc(page);
    std::memcpy(&page[22], &crc, 4);
    out.insert(out.end(), page.begin(), page.end());
}

inline Bytes VorbisHeader(int type) {
    Bytes b{static_cast<unsigned char>(type)};
    Put(b, "vorbis");
    return b;
}

// Blocks of 256 samples, one floor of type 1 without partitions, one empty residue: every
// audio packet marks its channels unused, so the stream decodes to silence of a known length.
inline Bytes SilentOgg(int channels, int rate, int audioPackets) {
    Bytes id = VorbisHeader(1);
    Put(id, 0, 4);
    id.push_back(static_cast<unsigned char>(channels));
    Put(id, static_cast<uint64_t>(rate), 4);
    Put(id, 0, 12);
    id.push_back(0x88);  // both block sizes 2^8
    id.push_back(1);

    Bytes comment = VorbisHeader(3);
    Put(comment, 9, 4);
    Put(comment, "blockwrld");
    Put(comment, 0, 4);
    comment.push_back(1);

    BitWriter s;
    s.Write(0, 8);                                     // one codebook
    s.Write(0x564342, 24), s.Write(1, 16), s.Write(2, 24);  // dimension 1, two entries
    s.Write(0, 1), s.Write(0, 1), s.Write(0, 5), s.Write(0, 5);  // lengths 1 and 1
    s.Write(0, 4);                                     // no lookup
    s.Write(0, 6), s.Write(0, 16);                     // one time placeholder
    s.Write(0, 6), s.Write(1, 16);                     // one floor of type 1
    s.Write(0, 5), s.Write(1, 2), s.Write(8, 4);       // no partitions, multiplier 2, range bits 8
    s.Write(0, 6), s.Write(0, 16);                     // one residue of type 0
    s.Write(0, 24), s.Write(0, 24), s.Write(0, 24);    // begin 0, end 0, partition size 1
    s.Write(0, 6), s.Write(0, 8), s.Write(0, 3), s.Write(0, 1);  // one class, class book 0, no cascade
    s.Write(0, 6), s.Write(0, 16);                     // one mapping of type 0
    s.Write(0, 1), s.Write(0, 1), s.Write(0, 2);       // one submap, no coupling
    s.Write(0, 8), s.Write(0, 8), s.Write(0, 8);       // submap: floor 0, residue 0
    s.Write(0, 6);                                     // one mode
    s.Write(0, 1), s.Write(0, 16), s.Write(0, 16), s.Write(0, 8);
    s.Write(1, 1);                                     // framing
    Bytes setup = VorbisHeader(5);
    setup.insert(setup.end(), s.bytes.begin(), s.bytes.end());

    // An audio packet: type bit 0, then "floor unused" for each channel.
    std::vector<Bytes> audio(static_cast<size_t>(audioPackets), Bytes{0});
    Bytes out;
    Page(out, {id}, 0x02, 0, 0);
    Page(out, {comment, setup}, 0x00, 0, 1);
    Page(out, audio, 0x04, static_cast<uint64_t>(audioPackets - 1) * 128, 2);
    return out;
}

}  // namespace soundfiles
