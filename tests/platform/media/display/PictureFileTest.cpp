// Saving the picture on screen: its name, where it goes, never over a file already there, never
// half written, and the PNG holding the picture's own pixels at its own size.

#include "platform/media/display/PictureFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

namespace fs = std::filesystem;

// An unreadable or missing file gives an empty string rather than an error, so a comparison with
// the expected bytes is what reports it.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each test works in a directory of its own, made before it and deleted after it, so files left by
// one can never change the names another gets.
class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place with the name it made, so this must be a writable
        // array, not a pointer to a literal.
        char pattern[] = "/tmp/picture-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Permissions come back first, because a folder without write or search permission could
        // not be emptied by remove_all.
        fs::permissions(m_dir, fs::perms::owner_all, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(m_dir, ignored)) fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        fs::remove_all(m_dir, ignored);
    }
    fs::path m_dir;
};

TEST(PictureFileName, TheClipsNameAndThePositionToTheMillisecond)
{
    struct Row {
        const char* clip;
        REFERENCE_TIME position;
        const char* name;
    };
    // Minutes are unpadded until there are hours: 185 s and 7 ms give 3m05.007s, while 7261 s give
    // 2h01m01.000s, with the minutes padded to two digits.
    const Row rows[] = {
        {"/video/clip.avi", 12480 * kUnitsPerMillisecond, "clip-0m12.480s.png"},
        {"clip.avi", 0, "clip-0m00.000s.png"},
        {"/a/b/giro in bici.avi", (3 * 60 + 5) * kUnitsPerSecond + 7 * kUnitsPerMillisecond, "giro in bici-3m05.007s.png"},
        {"/a/lungo.avi", (2 * 3600 + 61) * kUnitsPerSecond, "lungo-2h01m01.000s.png"},
        {"/a/senza estensione", kUnitsPerSecond, "senza estensione-0m01.000s.png"},
        // Whatever the clip is called, the picture is named, never placed, by it.
        {"/a/..avi", 0, "fotogramma-0m00.000s.png"},
        {"/a/.avi", 0, ".avi-0m00.000s.png"},
    };
    for (const Row& row : rows) EXPECT_EQ(PictureFileName(row.clip, row.position), row.name) << row.clip;
    // With the 14 characters of "-0m00.000s.png" the full name would have 314, over the 255 bytes
    // that common Linux file systems allow for one name.
    const std::string longName = "/a/" + std::string(300, 'x') + ".avi";
    EXPECT_LE(PictureFileName(longName, 0).size(), 255u);
}

TEST_F(PictureFileTest, UserPicturesFolderFollowsTheUsersDirsFileElseTheHomesPictures)
{
    const fs::path config = m_dir / "config";
    fs::create_directories(config);
    // Both variables hold for the whole process and outlast this test, so a test that depends on
    // them has to set them itself.
    setenv("HOME", m_dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(UserPicturesFolder(), (m_dir / "Pictures").string());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next call reads it.
    std::ofstream(config / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Scrivania\"\nXDG_PICTURES_DIR=\"$HOME/Immagini\"\n";
    EXPECT_EQ(UserPicturesFolder(), (m_dir / "Immagini").string());
    // Opening again truncates the file, so only the absolute path is left. The new answer also
    // shows that the file is read at each call, not remembered from the last.
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/foto\"\n";
    EXPECT_EQ(UserPicturesFolder(), "/srv/foto");
}

TEST_F(PictureFileTest, ANewFileNeverReplacesOneThereAndLeavesNothingElseBehind)
{
    std::ofstream(m_dir / "clip-0m01.000s.png") << "already here";
    std::string path;
    ASSERT_EQ(WriteNewFile(m_dir.string(), "clip-0m01.000s.png", "first", &path), 0);
    EXPECT_EQ(path, (m_dir / "clip-0m01.000s-2.png").string());
    // The same name is asked for again: the plain one and "-2" are both taken by now, so the
    // number goes up to 3, still ahead of the extension.
    ASSERT_EQ(WriteNewFile(m_dir.string(), "clip-0m01.000s.png", "second", &path), 0);
    EXPECT_EQ(path, (m_dir / "clip-0m01.000s-3.png").string());
    EXPECT_EQ(Read(m_dir / "clip-0m01.000s.png"), "already here");
    EXPECT_EQ(Read(m_dir / "clip-0m01.000s-2.png"), "first");
    EXPECT_EQ(Read(m_dir / "clip-0m01.000s-3.png"), "second");
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);  // no temporary file left
}

// /proc takes no files, whoever asks (the tests may run as root, who writes into any folder).
constexpr const char* kUnwritable = "/proc";

TEST_F(PictureFileTest, AFolderThatCannotBeWrittenFailsWithNothingWritten)
{
    std::string path;
    EXPECT_NE(WriteNewFile(kUnwritable, "a.png", "bytes", &path), 0);
    EXPECT_FALSE(fs::exists(fs::path(kUnwritable) / "a.png"));
    // A missing folder is an error here, not something to create; the empty directory checked
    // below proves both that and the absence of leftovers.
    EXPECT_NE(WriteNewFile((m_dir / "missing").string(), "a.png", "bytes", &path), 0);
    EXPECT_TRUE(fs::is_empty(m_dir));
}

// A 4:2:0 picture of two halves, grey 16 (black) and 235 (white) in studio range, comes back as a
// PNG of its size whose pixels are black and white.
TEST_F(PictureFileTest, ThePngHoldsThePictureAtItsOwnSize)
{
    AVFrame* frame = av_frame_alloc();
    // Format and size must be set before av_frame_get_buffer, which works out the planes from
    // them.
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 64;
    frame->height = 32;
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    for (int y = 0; y < 32; ++y) {
        // Rows are found by linesize, which may be larger than the width because of alignment.
        for (int x = 0; x < 64; ++x) frame->data[0][y * frame->linesize[0] + x] = x < 32 ? 16 : 235;
    }
    // The two chroma planes are half as wide and half as high, 32 by 16, and 128 is their neutral
    // value, so the picture has no colour.
    for (int p = 1; p < 3; ++p) {
        for (int y = 0; y < 16; ++y) std::fill_n(frame->data[p] + y * frame->linesize[p], 32, 128);
    }
    // No clip.avi exists: only its path matters, for the folder and the name.
    const SavedPicture saved = SavePicture(*frame, (m_dir / "clip.avi").string(), 2 * kUnitsPerSecond);
    av_frame_free(&frame);
    ASSERT_TRUE(saved.saved) << saved.reason;
    EXPECT_EQ(saved.path, (m_dir / "clip-0m02.000s.png").string());
    EXPECT_EQ(saved.Message(), "Immagine salvata: " + saved.path);
    // Decoded back with libavcodec's PNG decoder.
    const std::string png = Read(saved.path);
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_PNG);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    ASSERT_EQ(avcodec_open2(codec, decoder, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    // The packet only borrows these bytes, so png has to stay alive until the packet is sent.
    packet->data = reinterpret_cast<uint8_t*>(const_cast<char*>(png.data()));
    packet->size = static_cast<int>(png.size());
    AVFrame* back = av_frame_alloc();
    ASSERT_EQ(avcodec_send_packet(codec, packet), 0);
    ASSERT_EQ(avcodec_receive_frame(codec, back), 0);
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->height, 32);
    ASSERT_EQ(back->format, AV_PIX_FMT_RGB24);
    // Row 16 at three bytes a pixel: x = 10 lies in the black half and x = 50 in the white one,
    // both far from the edge at 32. Luma 16 should become 0 and 235 become 255, with 2 allowed for
    // rounding.
    const uint8_t* row = back->data[0] + 16 * back->linesize[0];
    EXPECT_LE(row[10 * 3], 2);
    EXPECT_GE(row[50 * 3], 253);
    av_frame_free(&back);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
}

TEST_F(PictureFileTest, WhereTheClipsFolderCannotBeWrittenThePictureGoesToThePicturesFolder)
{
    const fs::path clips = kUnwritable;
    setenv("HOME", m_dir.c_str(), 1);
    // This folder does not exist, so there is no user-dirs file to read and the pictures folder is
    // the one under HOME.
    setenv("XDG_CONFIG_HOME", (m_dir / "none").c_str(), 1);
    AVFrame* frame = av_frame_alloc();
    // The pixels are never filled in, as only the destination is checked.
    frame->format = AV_PIX_FMT_BGRA;
    frame->width = 8;
    frame->height = 8;
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    const SavedPicture saved = SavePicture(*frame, (clips / "clip.avi").string(), 0);
    av_frame_free(&frame);
    ASSERT_TRUE(saved.saved) << saved.reason;
    // The test never made this Pictures folder, so saving has to create it on the way.
    EXPECT_EQ(saved.path, (m_dir / "Pictures" / "clip-0m00.000s.png").string());
}

}  // namespace
