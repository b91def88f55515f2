// The resources as the program carries them: the icon group's nine images and the version block,
// whose version is the one res/version.txt gives the whole build.

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "res/VersionInfo.h"

namespace {

// One number stands for the image's size because only the width byte of an entry is read.
struct IconEntry {
    int size;
    int bitsPerPixel;
};

// The entries of the ICO directory: 6 bytes of header, then 16 bytes per image.
std::vector<IconEntry> ReadIconDirectory(const QByteArray& file)
{
    // The cast matters where char is signed: a byte of 0x80 or more would turn negative and spoil
    // the values put together with | and << below.
    const auto byte = [&](int at) { return static_cast<unsigned char>(file.at(at)); };
    std::vector<IconEntry> entries;
    // The length is tested first, so byte(2) is never read from a shorter file. A file refused
    // here gives an empty list, which the test's count check reports.
    if (file.size() < 6 || byte(2) != 1) return entries;
    const int count = byte(4) | (byte(5) << 8);
    // The declared count isn't enough: an entry is read only if it lies wholly in the file. The
    // ninth needs 6 + 16 * 9 = 150 bytes.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const int at = 6 + 16 * i;
        // A width byte of 0 means 256, which one byte can't hold. The depth is little-endian:
        // bytes 24, 0 give 24.
        entries.push_back({byte(at) == 0 ? 256 : byte(at), byte(at + 6) | (byte(at + 7) << 8)});
    }
    return entries;
}

TEST(Resources, IconGroupHoldsNineImagesBySizeAndDepth)
{
    QFile icon(QStringLiteral(":/morvane/icon/128"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    const std::vector<IconEntry> entries = ReadIconDirectory(icon.readAll());
    const IconEntry expected[] = {{48, 4}, {32, 4}, {16, 4}, {48, 8}, {32, 8}, {16, 8}, {48, 24}, {32, 24}, {16, 24}};
    // Must stop the test on a mismatch, since the loop uses the index of `entries` on `expected`
    // too.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].size, expected[i].size) << "image " << i + 1;
        EXPECT_EQ(entries[i].bitsPerPixel, expected[i].bitsPerPixel) << "image " << i + 1;
    }
}

TEST(Resources, VersionBlockCarriesTheVersionOfTheBuild)
{
    std::ifstream file(MORVANE_VERSION_FILE);
    std::string version;
    ASSERT_TRUE(std::getline(file, version));
    std::string fileVersion;
    std::string productVersion;
    // Both strings start empty, so a key absent from the block fails the comparisons below.
    for (const VersionStringEntry& entry : version_block::kStrings) {
        if (std::string(entry.key) == "FileVersion") fileVersion = entry.value;
        if (std::string(entry.key) == "ProductVersion") productVersion = entry.value;
    }
    EXPECT_EQ(fileVersion, version);
    EXPECT_EQ(productVersion, version);
    const std::string fixed = std::to_string(version_block::kFileVersion[0]) + "." +
                              std::to_string(version_block::kFileVersion[1]) + "." +
                              std::to_string(version_block::kFileVersion[2]) + "." +
                              std::to_string(version_block::kFileVersion[3]);
    EXPECT_EQ(fixed, version);
    EXPECT_STREQ(version_block::kStringTable, "041004e4");
}

}  // namespace
