#include "video/AviPlayer.h"

#include <gtest/gtest.h>

#include <functional>

#include "VideoTestSupport.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Names(AviPlayer& player)
{
    std::vector<std::string> names;
    for (const CString& name : player.GetFilterNames()) names.push_back(name.str());
    return names;
}

class AviPlayerTest : public VideoTest {
protected:
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    MessageBoxRecorder boxes;
    TempDir dir;
};

struct StageCase {
    const char* label;
    std::function<std::string(const TempDir&)> clip;  // makes the file, returns its path
    std::function<void()> registryChange;
    const char* message;
    int filtersListed;  // the first N of: the file's path, "Splitter", "Decoder"
};

std::string Existing(const char* name) { return Clip(name); }

const StageCase kStages[] = {
    {"missing path", [](const TempDir& d) { return d.File("missing.avi"); }, [] {}, "Unable to create source filter", 0},
    {"source without output pin", [](const TempDir&) { return Existing("colours.avi"); },
     [] { ReplaceWithStub(CLSID_AsyncReader, {PINDIR_INPUT}, true); }, "Unable to obtain source pin", 1},
    {"no splitter class", [](const TempDir&) { return Existing("colours.avi"); },
     [] { CoRevokeClass(CLSID_AviSplitter); }, "Unable to create AVI splitter", 1},
    {"splitter without input pin", [](const TempDir&) { return Existing("colours.avi"); },
     [] { ReplaceWithStub(CLSID_AviSplitter, {PINDIR_OUTPUT}); }, "Unable to obtain input splitter pin", 1},
    {"MP4 file", [](const TempDir&) { return Existing("not-avi.mp4"); }, [] {}, "Unable to connect AVI splitter filter", 2},
    {"MP4 named .avi", [](const TempDir& d) { return d.Write("movie.avi", ReadFile(Clip("not-avi.mp4"))); }, [] {},
     "Unable to connect AVI splitter filter", 2},
    {"random bytes named .avi",
     [](const TempDir& d) {
         std::string bytes(4096, '\0');
         unsigned state = 12345;
         for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
         return d.Write("noise.avi", bytes);
     },
     [] {}, "Unable to connect AVI splitter filter", 2},
    {"RIFF header cut short", [](const TempDir& d) { return d.Write("cut.avi", ReadFile(Clip("colours.avi")).substr(0, 40)); },
     [] {}, "Unable to connect AVI splitter filter", 2},
    {"no decoder class", [](const TempDir&) { return Existing("colours.avi"); },
     [] { CoRevokeClass(CLSID_AVIDec); }, "Unable to create AVI decoder", 2},
    {"splitter without outputs", [](const TempDir&) { return Existing("colours.avi"); },
     [] { ReplaceWithStub(CLSID_AviSplitter, {PINDIR_INPUT}); }, "Unable to obtain output splitter pin", 2},
    {"decoder without input pin", [](const TempDir&) { return Existing("colours.avi"); },
     [] { ReplaceWithStub(CLSID_AVIDec, {PINDIR_OUTPUT}); }, "Unable to obtain decoder input pin", 2},
    {"audio first", [](const TempDir&) { return Existing("audio-first.avi"); }, [] {}, "Unable to connect AVI decoder filter", 3},
    {"decoder without output pin", [](const TempDir&) { return Existing("colours.avi"); },
     [] { ReplaceWithStub(CLSID_AVIDec, {PINDIR_INPUT}); }, "Unable to obtain decoder output pin", 3},
    {"no renderer registered", [](const TempDir&) { return Existing("colours.avi"); },
     [] { CoRevokeClass(CLSID_RecordingRenderer); }, "Unable to connect to renderer", 3},
    {"no renderer connects", [](const TempDir&) { return Existing("colours.avi"); },
     [] {
         CoRevokeClass(CLSID_RecordingRenderer);
         AddStubRenderer();
         CoRegisterClass({CLSID_RecordingRenderer, u"Uncreatable", CLSID_VideoRendererCategory, CLSCTX_INPROC_SERVER,
                          [](REFIID, void** out) { *out = nullptr; return E_OUTOFMEMORY; }});
     },
     "Unable to connect to renderer", 3},
};

TEST_F(AviPlayerTest, EachFailingStageShowsItsMessageAndKeepsWhatWasBuilt)
{
    for (const StageCase& c : kStages) {
        SCOPED_TRACE(c.label);
        CoResetClassRegistry();
        boxes.boxes.clear();
        const std::string path = c.clip(dir);
        UseRecordingRenderer(recording);
        c.registryChange();
        {
            AviPlayer player(CString(path.c_str()), true);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, c.message);
            EXPECT_EQ(boxes.boxes[0].caption, "Error");
            EXPECT_EQ(boxes.boxes[0].type, MB_ICONINFORMATION);
            EXPECT_EQ(boxes.boxes[0].owner, nullptr);
            const std::vector<std::string> all = {path, "Splitter", "Decoder"};
            EXPECT_EQ(Names(player), std::vector<std::string>(all.begin(), all.begin() + c.filtersListed));
        }
        EXPECT_TRUE(recording->Frames().empty());
        EXPECT_EQ(CoInitializeDepth(), 0);
        EXPECT_EQ(ComLiveObjectCount(), 0);
    }
}

// The player balances its own CoInitialize exactly once, with or without a graph: an outer
// initialisation of the thread survives it.
TEST_F(AviPlayerTest, PlayerUninitialisesComExactlyOnce)
{
    UseRecordingRenderer(recording);
    CoInitialize(nullptr);
    {
        AviPlayer played(CString(Clip("colours.avi").c_str()), true);
        EXPECT_EQ(CoInitializeDepth(), 2);
    }
    EXPECT_EQ(CoInitializeDepth(), 1);
    CoRevokeClass(CLSID_FilterGraph);
    {
        AviPlayer withoutGraph(CString(Clip("colours.avi").c_str()), true);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_TRUE(withoutGraph.GetFilterNames().empty());
    }
    EXPECT_EQ(CoInitializeDepth(), 1);
    CoUninitialize();
}

TEST_F(AviPlayerTest, BuildWithoutPlayListsTheChainAndPlaysNothing)
{
    UseRecordingRenderer(recording);
    const std::string path = Clip("colours.avi");
    AviPlayer player(CString(path.c_str()), false);
    EXPECT_TRUE(boxes.boxes.empty());
    const std::vector<std::string> expected = {path, "Splitter", "Decoder", "Recording Renderer"};
    EXPECT_EQ(Names(player), expected);
    EXPECT_EQ(Names(player), expected);
    EXPECT_TRUE(recording->Frames().empty());
}

void ExpectColours(const std::vector<RecordedFrame>& frames)
{
    // colours.avi: three red, three green, three blue frames at 10 fps.
    ASSERT_EQ(frames.size(), 9u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const int colour = static_cast<int>(i / 3);
        EXPECT_EQ(frames[i].red, colour == 0 ? 255 : 0);
        EXPECT_EQ(frames[i].green, colour == 1 ? 255 : 0);
        EXPECT_EQ(frames[i].blue, colour == 2 ? 255 : 0);
        EXPECT_EQ(frames[i].start, static_cast<REFERENCE_TIME>(i) * 1000000);
    }
}

TEST_F(AviPlayerTest, PlayDeliversEveryFrameWithItsColourAndTime)
{
    UseRecordingRenderer(recording);
    AviPlayer player(CString(Clip("colours.avi").c_str()), true);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectColours(recording->Frames());
    EXPECT_EQ(recording->endOfStreams, 1);
}

TEST_F(AviPlayerTest, NonAsciiPathPlays)
{
    UseRecordingRenderer(recording);
    const std::string path = dir.Write("vidéo ünïcødé €.avi", ReadFile(Clip("colours.avi")));
    AviPlayer player(CString(path.c_str()), true);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectColours(recording->Frames());
    EXPECT_EQ(Names(player).at(0), path);
}

TEST_F(AviPlayerTest, OnlyTheFirstStreamOfSeveralPlays)
{
    UseRecordingRenderer(recording);
    AviPlayer player(CString(Clip("two-video.avi").c_str()), true);
    EXPECT_TRUE(boxes.boxes.empty());
    const std::vector<RecordedFrame> frames = recording->Frames();
    ASSERT_EQ(frames.size(), 3u);
    for (const RecordedFrame& f : frames) EXPECT_EQ(f.red, 255);  // the first stream is red, the second blue
    EXPECT_EQ(Names(player).size(), 4u);
}

TEST_F(AviPlayerTest, DamagedFilesEndWithoutError)
{
    const std::string whole = ReadFile(Clip("colours.avi"));
    std::string scribbled = whole;
    for (size_t i = whole.size() / 3; i < whole.size() / 3 + 3000; ++i) scribbled[i] = '\xff';
    struct Case {
        const char* label;
        std::string bytes;
        size_t maxFrames;
    } cases[] = {
        {"cut in the middle", whole.substr(0, whole.size() / 2), 8},
        {"cut before the index", whole.substr(0, whole.size() - 200), 9},
        {"overwritten frames", scribbled, 9},
    };
    UseRecordingRenderer(recording);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        recording->frames.clear();
        boxes.boxes.clear();
        {
            AviPlayer player(CString(dir.Write("damaged.avi", c.bytes).c_str()), true);
            EXPECT_TRUE(boxes.boxes.empty());
        }
        EXPECT_LE(recording->Frames().size(), c.maxFrames);
        EXPECT_EQ(ComLiveObjectCount(), 0);
    }
}

TEST_F(AviPlayerTest, ClipWithoutFramesEnds)
{
    UseRecordingRenderer(recording);
    AviPlayer player(CString(Clip("no-frames.avi").c_str()), true);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(recording->Frames().empty());
    EXPECT_EQ(recording->endOfStreams, 1);
}

// The source is named after its path; a path whose ANSI form exceeds the 256-byte buffer comes back
// cut after the last whole character that fits, terminated.
TEST_F(AviPlayerTest, LongNonAsciiNameIsCutAtACharacterBoundary)
{
    UseRecordingRenderer(recording);
    std::string euros;
    for (int i = 0; i < 80; ++i) euros += "\xE2\x82\xAC";  // 80 times U+20AC, 3 bytes each
    std::filesystem::create_directory(dir.path() / euros);
    const std::string path = dir.Write(euros + "/" + euros + ".avi", ReadFile(Clip("colours.avi")));
    AviPlayer player(CString(path.c_str()), false);
    const std::string name = Names(player).at(0);

    size_t fits = 0;  // bytes of the whole characters of `path` within 255
    for (size_t i = 0; i < path.size();) {
        const size_t len = (path[i] & 0x80) == 0 ? 1 : 3;
        if (fits + len > 255) break;
        fits += len;
        i += len;
    }
    EXPECT_EQ(name, path.substr(0, fits));
    EXPECT_GT(fits, 250u);
}

}  // namespace
