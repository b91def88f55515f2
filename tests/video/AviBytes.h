#pragma once
// Reading and damaging the bytes of an AVI file, for the tests of hostile clips: chunks by their
// four-character codes, little-endian fields, and the chunk of a frame through the legacy index.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

// Offsets within the chunks, from the AVI file format: the main header (avih), the stream header
// (strh), the video format (strf, a bitmap info header) and the legacy index (idx1, whose entry
// offsets count from the "movi" list type).
constexpr size_t kMainTotalFrames = 16, kMainWidth = 32, kMainHeight = 36;
constexpr size_t kStreamHandler = 4, kStreamLength = 32;
constexpr size_t kFormatWidth = 4, kFormatHeight = 8, kFormatCompression = 16;
constexpr size_t kIndexEntryFlags = 4, kIndexEntryOffset = 8, kIndexEntrySize = 16;
constexpr size_t kChunkHeader = 8;

// The data of the first chunk `fourcc` of an AVI file, by offset from the chunk's data.
inline size_t ChunkData(const std::string& avi, const char* fourcc)
{
    const size_t at = avi.find(fourcc);
    if (at == std::string::npos) throw std::runtime_error(std::string("no chunk ") + fourcc);
    return at + 8;
}

inline std::uint32_t Get32(const std::string& bytes, size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t(std::uint8_t(bytes.at(at + i))) << (8 * i);
    return value;
}

inline void Put32(std::string& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void PutFourcc(std::string& bytes, size_t at, const char* fourcc) { std::memcpy(&bytes.at(at), fourcc, 4); }

inline void Fill(std::string& bytes, size_t from, size_t count, char value) { bytes.replace(from, count, count, value); }

// Where the header of the chunk of frame `n` starts, from the index.
inline size_t FrameChunk(const std::string& avi, int n)
{
    return avi.find("movi") + Get32(avi, ChunkData(avi, "idx1") + n * kIndexEntrySize + kIndexEntryOffset);
}
