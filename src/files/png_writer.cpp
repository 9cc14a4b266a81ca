// The PNG encoder writes its one zlib stream as it goes: each row is filtered against the row
// above (PNG filter 2, "Up"), which turns the plot's wide areas of one colour and its vertical
// lines into runs of zeros, and deflated in a single block of the fixed Huffman codes whose only
// matches repeat the pixel before (distance 3). That is all a plot needs to compress well, and it
// needs no window of earlier bytes: the encoder holds two rows and the compressed bytes.
#include "files/png_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "files/safe_write.h"

namespace {

constexpr int PixelBytes = 3;
constexpr int MatchDistance = PixelBytes;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 258;
// The compressed bytes go into IDAT chunks of this size.
constexpr std::size_t ChunkBytes = 1 << 16;

// The first length of each length code (257 to 285) and its extra bits.
constexpr int LengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtraBits[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int LengthCodes = sizeof LengthBase / sizeof LengthBase[0];

uint32_t Crc32(uint32_t crc, const unsigned char* data, std::size_t size) {
    static const auto table = [] {
        struct Table {
            uint32_t entry[256];
        } t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.entry[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table.entry[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void AppendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
    AppendBigEndian(png, static_cast<uint32_t>(data.size()));
    png.append(type, 4);
    png += data;
    // The check covers the type and the data, continued from one to the other.
    const uint32_t typeCrc = Crc32(0, reinterpret_cast<const unsigned char*>(type), 4);
    AppendBigEndian(png, Crc32(typeCrc, reinterpret_cast<const unsigned char*>(data.data()), data.size()));
}

// The fixed Huffman code of a literal/length symbol (0 to 287), its bits in the order they go out.
struct HuffmanCode {
    uint32_t bits;
    int length;
};

uint32_t Reversed(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
    return reversed;
}

HuffmanCode FixedCode(int symbol) {
    if (symbol < 144) return {Reversed(0x30 + static_cast<uint32_t>(symbol), 8), 8};
    if (symbol < 256) return {Reversed(0x190 + static_cast<uint32_t>(symbol - 144), 9), 9};
    if (symbol < 280) return {Reversed(static_cast<uint32_t>(symbol - 256), 7), 7};
    return {Reversed(0xC0 + static_cast<uint32_t>(symbol - 280), 8), 8};
}

const HuffmanCode& SymbolCode(int symbol) {
    static const auto table = [] {
        struct Table {
            HuffmanCode code[288];
        } t{};
        for (int s = 0; s < 288; ++s) t.code[s] = FixedCode(s);
        return t;
    }();
    return table.code[symbol];
}

// Adler-32 sums stay below 2^32 for this many bytes between two reductions.
constexpr std::size_t AdlerRun = 5552;

// The zlib stream of the picture's filtered rows, cut into IDAT chunks as it grows.
struct Deflater {
    explicit Deflater(std::string& file) : png(file) {}

    std::string& png;
    std::string pending;  // compressed bytes not yet in a chunk
    uint32_t bits = 0;
    int bitCount = 0;
    uint32_t adlerLow = 1, adlerHigh = 0;
    std::size_t taken = 0;  // bytes of the stream so far
    unsigned char lastBytes[MatchDistance] = {};

    void Bits(uint32_t value, int count) {
        bits |= value << bitCount;
        bitCount += count;
        while (bitCount >= 8) {
            pending.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
        if (pending.size() >= ChunkBytes) FlushChunk();
    }
    void Symbol(int symbol) {
        const HuffmanCode& code = SymbolCode(symbol);
        Bits(code.bits, code.length);
    }
    void Match(int length) {
        int code = LengthCodes - 1;
        while (LengthBase[code] > length) --code;
        Symbol(257 + code);
        Bits(static_cast<uint32_t>(length - LengthBase[code]), LengthExtraBits[code]);
        Bits(Reversed(2, 5), 5);  // distance code 2: distance 3, no extra bits
    }
    void FlushChunk() {
        AppendChunk(png, "IDAT", pending);
        pending.clear();
    }

    void Begin() {
        pending += "\x78\x01";
        Bits(1, 1);  // the last block
        Bits(1, 2);  // of fixed Huffman codes
    }
    // The byte `back` bytes before data[i], from the bytes taken before `data` where it lies there.
    unsigned char Before(const unsigned char* data, std::size_t i, std::size_t back) const {
        return i >= back ? data[i - back] : lastBytes[MatchDistance - back + i];
    }
    void Take(const unsigned char* data, std::size_t size) {
        std::size_t i = 0;
        while (i < size) {
            std::size_t run = 0;
            if (taken + i >= MatchDistance) {
                while (i + run < size && run < MaxMatch && data[i + run] == Before(data, i + run, MatchDistance)) ++run;
            }
            if (run >= MinMatch) {
                Match(static_cast<int>(run));
                i += run;
            } else {
                Symbol(data[i]);
                ++i;
            }
        }
        for (std::size_t k = 0; k < MatchDistance; ++k) {
            const std::size_t from = size + k;  // data[size - 3 + k]
            lastBytes[k] = from >= MatchDistance ? data[from - MatchDistance] : lastBytes[k + size];
        }
        for (std::size_t start = 0; start < size; start += AdlerRun) {
            const std::size_t end = start + AdlerRun < size ? start + AdlerRun : size;
            for (std::size_t k = start; k < end; ++k) {
                adlerLow += data[k];
                adlerHigh += adlerLow;
            }
            adlerLow %= 65521;
            adlerHigh %= 65521;
        }
        taken += size;
    }
    void End() {
        Symbol(256);
        if (bitCount > 0) Bits(0, 8 - bitCount);
        AppendBigEndian(pending, (adlerHigh << 16) | adlerLow);
        FlushChunk();
    }
};

std::string HeaderChunkData(int width, int height) {
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits per channel, RGB, deflate, no interlace
    return header;
}

bool SizeIsValid(const std::vector<unsigned char>& rgb, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return rgb.size() / PixelBytes / static_cast<std::size_t>(width) == static_cast<std::size_t>(height) &&
           rgb.size() == static_cast<std::size_t>(width) * PixelBytes * static_cast<std::size_t>(height);
}

}  // namespace

std::string EncodePng(int width, int height, const PictureRow& rowAt) {
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", HeaderChunkData(width, height));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * PixelBytes;
    std::vector<unsigned char> above(rowBytes, 0), row(rowBytes), filtered(rowBytes + 1);
    filtered[0] = 2;  // Up
    Deflater deflater(png);
    deflater.Begin();
    for (int y = 0; y < height; ++y) {
        rowAt(y, row.data());
        for (std::size_t x = 0; x < rowBytes; ++x) filtered[x + 1] = static_cast<unsigned char>(row[x] - above[x]);
        deflater.Take(filtered.data(), filtered.size());
        above.swap(row);
    }
    deflater.End();
    AppendChunk(png, "IEND", "");
    return png;
}

bool WritePngFile(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height,
                  bool replace, std::string& reason) {
    if (!SizeIsValid(rgb, width, height)) {
        reason = std::strerror(EINVAL);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * PixelBytes;
    const std::string png = EncodePng(width, height, [&](int y, unsigned char* row) {
        std::memcpy(row, rgb.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    });
    return WriteFileSafely(path, png, replace, reason);
}
