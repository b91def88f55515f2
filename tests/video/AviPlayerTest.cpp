/*
 * Runs AviPlayer on good, odd and unusable clips and checks which filters it lists, which message
 * it shows and which frames reach the renderer. The constructor does all the work: it builds
 * source, splitter, decoder and renderer in that order and, when its second argument is true,
 * plays the clip, so results are checked right after construction. Frames end up in a shared
 * Recording and messages in a MessageBoxRecorder. The recording renderer therefore has to be
 * registered before a player is made, and tests that loop over cases clear the recorded boxes each
 * time.
 */
#include "video/AviPlayer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "VideoTestSupport.h"
#include "support/TempDir.h"

namespace {

// Copies the names into plain strings, in the player's order, so that whole lists can be compared
// in one check.
std::vector<std::string> Names(AviPlayer& player)
{
    std::vector<std::string> names;
    for (const CString& name : player.GetFilterNames()) names.push_back(name.str());
    return names;
}

class AviPlayerTest : public VideoTest {
protected:
    // Shared ownership lets a test read the frames after the player has been destroyed.
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    MessageBoxRecorder boxes;
    TempDir dir;
};

// One way to make the build fail. `registryChange` runs after the recording renderer is
// registered, so a row can also take that renderer away.
struct StageCase {
    const char* label;
    std::function<std::string(const TempDir&)> clip;  // makes the file, returns its path
    std::function<void()> registryChange;
    const char* message;
    int filtersListed;  // the first N of: the file's path, "Splitter", "Decoder"
};

std::string Existing(const char* name) { return Clip(name); }

// Rows follow the order of the build, so the number of listed filters never falls. The source is
// listed even when it has no output pin, but the splitter and the decoder are not listed when
// their input pin is missing: those rows expect 1 and 2. When only their connection fails, they
// are already in the list, hence 2 and 3.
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
         // A fixed seed gives the same noise on every run. The unsigned arithmetic wraps by
         // definition, and the shift keeps the top byte of the state.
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
         // Leaves two candidates that both fail in their own way: a stub that can be created but
         // doesn't connect, and a class under the recording renderer's id whose creation returns
         // E_OUTOFMEMORY.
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
        // Undoes the previous row's change; otherwise a class it revoked or replaced would make
        // this row fail at the wrong stage.
        CoResetClassRegistry();
        boxes.boxes.clear();
        const std::string path = c.clip(dir);
        UseRecordingRenderer(recording);
        c.registryChange();
        {
            // The block ends the player's life before the COM checks below, which expect no
            // initialisation and no live object to be left.
            AviPlayer player(CString(path.c_str()), true);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, c.message);
            EXPECT_EQ(boxes.boxes[0].caption, "Error");
            EXPECT_EQ(boxes.boxes[0].type, MB_ICONINFORMATION);
            EXPECT_EQ(boxes.boxes[0].owner, nullptr);
            const std::vector<std::string> all = {path, "Splitter", "Decoder"};
            // The expected list is a prefix of `all`: with filtersListed 2 it is the path and
            // "Splitter".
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
        // One level is the test's own CoInitialize, the other the player's. After the block only
        // the test's may remain.
        EXPECT_EQ(CoInitializeDepth(), 2);
    }
    EXPECT_EQ(CoInitializeDepth(), 1);
    // Without this class the player has no graph to build in. It is expected to stay silent and
    // list nothing, yet still give back its own initialisation and no more.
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
    // Asked a second time on purpose: reading the names must not use them up or change their
    // order.
    EXPECT_EQ(Names(player), expected);
    EXPECT_TRUE(recording->Frames().empty());
}

void ExpectColours(const std::vector<RecordedFrame>& frames)
{
    // colours.avi: three red, three green, three blue frames at 10 fps.
    ASSERT_EQ(frames.size(), 9u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // Integer division groups the frames by three: frame 4 gives 1, green. Its start is 4 *
        // 1000000 units of 100 ns, that is 0.4 s, as 10 fps requires.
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
    // Nothing waits after this line: the checks rely on the constructor returning only when the
    // clip has played to its end.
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
    // The source filter carries the path as its name, so this also checks that the accented
    // letters and the euro sign come back unchanged.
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
    // Source, splitter, decoder and renderer: the second stream adds no filter of its own.
    EXPECT_EQ(Names(player).size(), 4u);
}

// Runs `work`. Should it still be running after a long while, it is blocked: a writer then opens
// `fifo`, which releases a reader waiting in open(), so that the test ends and reports it.
bool ReturnsWithoutBlocking(const std::function<void()>& work, const std::string& fifo)
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false, blocked = false;
    // The work stays on the calling thread; this one only waits, and acts if the time runs out.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        // The predicate covers work that ends before the wait begins, when the notification would
        // be missed, as well as spurious wake-ups.
        if (changed.wait_for(hold, std::chrono::seconds(30), [&] { return done; })) return;
        blocked = true;
        // Released before the FIFO is opened, because the freed work needs this lock to set
        // `done`.
        hold.unlock();
        // O_NONBLOCK makes the open fail at once when no reader is there, so the watchdog can't
        // hang in its turn. Without O_CREAT a path that doesn't exist isn't created.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    });
    work();
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    changed.notify_all();
    // Joining comes before `blocked` is read and before the locals the thread refers to go away.
    watchdog.join();
    return !blocked;
}

// The name matters: the test hands the same x.avi to the watchdog as the FIFO to release, also
// when the player gets a link to it.
std::string MakeFifo(const TempDir& d)
{
    const std::string path = d.File("x.avi");
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return path;
}

// The target need not exist, which is how the dangling link is made. The link has a name of its
// own, so it can stand beside x.avi in one folder.
std::string MakeLink(const TempDir& d, const std::string& target)
{
    const std::string path = d.File("link.avi");
    std::filesystem::create_symlink(target, path);
    return path;
}

std::string MakeSocket(const TempDir& d)
{
    const std::string path = d.File("x.avi");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is >= to keep room for the terminating null that the copy below includes.
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);  // the socket file stays
    if (!bound) throw std::runtime_error("bind failed");
    return path;
}

// Only a regular file (or a link to one) that opens is a clip. Anything else fails in the first
// stage at once: a FIFO would otherwise wait for a writer for ever, a device would be read without end.
TEST_F(AviPlayerTest, PathsThatAreNoRegularFileFailAtOnce)
{
    const struct {
        const char* label;
        std::function<std::string(const TempDir&)> make;
    } kinds[] = {
        {"FIFO named x.avi", MakeFifo},
        {"link to a FIFO", [](const TempDir& d) { return MakeLink(d, MakeFifo(d)); }},
        {"folder named x.avi", [](const TempDir& d) { std::filesystem::create_directory(d.File("x.avi")); return d.File("x.avi"); }},
        {"link to a folder", [](const TempDir& d) { return MakeLink(d, d.path().string()); }},
        {"character device", [](const TempDir&) { return std::string("/dev/zero"); }},
        {"link to a character device", [](const TempDir& d) { return MakeLink(d, "/dev/null"); }},
        {"socket named x.avi", MakeSocket},
        {"dangling link", [](const TempDir& d) { return MakeLink(d, d.File("gone.avi")); }},
        {"empty path", [](const TempDir&) { return std::string(); }},
    };
    UseRecordingRenderer(recording);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.label);
        // A fresh folder for each kind, since several of them create the same x.avi or link.avi.
        TempDir place;
        const std::string path = kind.make(place);
        boxes.boxes.clear();
        // Starts non-empty so that the check for an empty list passes only if the lambda really
        // stored the player's names.
        std::vector<std::string> names = {"not listed"};
        EXPECT_TRUE(ReturnsWithoutBlocking(
            [&] {
                AviPlayer player(CString(path.c_str()), true);
                names = Names(player);
            },
            place.File("x.avi")));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Unable to create source filter");
        EXPECT_TRUE(names.empty());
        EXPECT_TRUE(recording->Frames().empty());
    }
}

TEST_F(AviPlayerTest, ClipWithoutFramesEnds)
{
    UseRecordingRenderer(recording);
    AviPlayer player(CString(Clip("no-frames.avi").c_str()), true);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(recording->Frames().empty());
    // With no frame to deliver, the end of the stream must still reach the renderer, once.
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
    // Folder and file name take 240 and 244 bytes, so the path is well past 255 bytes, while each
    // name alone stays below the usual limit of 255.
    const std::string path = dir.Write(euros + "/" + euros + ".avi", ReadFile(Clip("colours.avi")));
    AviPlayer player(CString(path.c_str()), false);
    const std::string name = Names(player).at(0);

    size_t fits = 0;  // bytes of the whole characters of `path` within 255
    for (size_t i = 0; i < path.size();) {
        // Enough for this path, as long as the temporary folder's own name is ASCII: the rest is
        // ASCII or the three-byte euro sign.
        const size_t len = (path[i] & 0x80) == 0 ? 1 : 3;
        // 255 is the 256-byte buffer less its terminator. After a 20-byte prefix, 78 euro signs
        // bring `fits` to 254, and one more would make 257.
        if (fits + len > 255) break;
        fits += len;
        i += len;
    }
    EXPECT_EQ(name, path.substr(0, fits));
    // A path that is really cut gives at least 253, because a character takes 3 bytes at most. A
    // smaller value would mean the path was too short to test the cut.
    EXPECT_GT(fits, 250u);
}

}  // namespace
