// The image-codec module as the program gets it, through the COM runtime: not found, not a module
// of ours, and loaded in the background while other threads ask for the codecs. Which module a
// process serves is settled once per process, so each case that names another one runs in a
// process of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/cv/files/ImageCodecs.h"
#include "platform/cv/calls/LoadImage.h"
#include "platform/cv/files/ImageFileLoader.h"
#include "support/BuiltCodecsModule.h"
#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/LoaderRequests.h"
#include "support/TempDir.h"

namespace {

// In a process of its own: with `module` as the program's, neither codec is served and no image
// loads. Ends with status 0 when so.
[[noreturn]] void ExpectNothingServedBy(const std::string& module, const std::string& image)
{
    UseImageCodecsModule(module);
    const bool nothing = ImageDecoder() == nullptr && ImageEncoder() == nullptr &&
                         LoadImageFileWithProgramDecoders(image.c_str(), CV_LOAD_IMAGE_COLOR) == nullptr;
    std::exit(nothing ? 0 : 1);
}

TEST(ImageCodecsModule, ModulesThatCannotServeGiveNoCodecsAndNoImage)
{
    // A child started afresh, not a copy of this process, which an earlier test may have given the
    // built module already.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const std::string image = dir.Write("image.png", Encode(PatternImage(8, 8), ".png"));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"no module there", dir.File("morvane-codecs.so")},
        {"a text file", dir.Write("text.so", "not a library\n")},
        {"a library that serves no codecs (not a module of ours)", "libz.so.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(ExpectNothingServedBy(c.path, image), testing::ExitedWithCode(0), "") << c.what;
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// The background load and the threads that need the codecs meanwhile all get them, from the one
// module the runtime loads.
TEST(ImageCodecsModule, BackgroundLoadAndCallersMeet)
{
    TempDir dir;
    const std::string image = dir.Write("image.png", Encode(PatternImage(8, 8), ".png"));
    RegisterImageCodecsServer();
    CoStartLoadingInprocServers();
    std::vector<DecodeImageFn> seen(4, nullptr);
    std::vector<std::thread> callers;
    for (auto& decoder : seen) callers.emplace_back([&decoder] { decoder = ImageDecoder(); });
    CoStartLoadingInprocServers();  // a second start does nothing
    for (auto& caller : callers) caller.join();
    for (DecodeImageFn decoder : seen) ASSERT_NE(decoder, nullptr);
    EXPECT_NE(ImageEncoder(), nullptr);
    ImagePtr loaded(LoadImageFile(image.c_str(), CV_LOAD_IMAGE_COLOR, seen[0]));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 8);

    // Had the second start made the module known once more, the runtime would still owe that
    // server a load, which the background one may have missed: a creation of the class, revoked,
    // asks every server known for it.
    CoInitialize(nullptr);
    ASSERT_TRUE(CoRevokeClass(CLSID_ImageCodecs));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ImageCodecs, nullptr, CLSCTX_INPROC_SERVER, IID_IImageCodecs, &object),
              REGDB_E_CLASSNOTREG);
    CoResetClassRegistry();
    CoUninitialize();
    EXPECT_EQ(LoaderRequests(BuiltCodecsModulePath()), 1);
}

}  // namespace
