// The image-codec module as the program loads it: found, not found, not a module of ours, and
// loaded on a background thread while other threads ask for it.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/cv/ImageCodecs.h"
#include "platform/cv/ImageFileLoader.h"
#include "support/BuiltCodecsModule.h"
#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

namespace {

TEST(ImageCodecsModule, ModulesThatCannotServeGiveNoDecoderAndNoImage)
{
    TempDir dir;
    const std::string image = dir.Write("image.png", Encode(PatternImage(8, 8), ".png"));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"no module there", dir.File("morvane-codecs.so")},
        {"a text file", dir.Write("text.so", "not a library\n")},
        {"a library without the entry (another build's module)", "libz.so.1"},
    };
    for (const auto& c : cases) {
        ImageCodecsModule module({c.path});
        EXPECT_EQ(module.Decoder(), nullptr) << c.what;
        EXPECT_EQ(LoadImageFile(image.c_str(), CV_LOAD_IMAGE_COLOR, module.Decoder()), nullptr) << c.what;
    }
}

TEST(ImageCodecsModule, TakesTheFirstPlaceThatHasTheModule)
{
    TempDir dir;
    const std::string image = dir.Write("image.png", Encode(PatternImage(8, 8), ".png"));
    ImageCodecsModule module({dir.File("missing.so"), BuiltCodecsModulePath()});
    ASSERT_NE(module.Decoder(), nullptr);
    ImagePtr loaded(LoadImageFile(image.c_str(), CV_LOAD_IMAGE_COLOR, module.Decoder()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 8);
}

// The background load and the threads that need the decoder meanwhile all get the one decoder.
TEST(ImageCodecsModule, BackgroundLoadAndCallersMeet)
{
    ImageCodecsModule module({BuiltCodecsModulePath()});
    module.StartLoading();
    std::vector<DecodeImageFn> seen(4, nullptr);
    std::vector<std::thread> callers;
    for (auto& decoder : seen) callers.emplace_back([&module, &decoder] { decoder = module.Decoder(); });
    module.StartLoading();  // a second start does nothing
    for (auto& caller : callers) caller.join();
    ASSERT_NE(seen[0], nullptr);
    for (DecodeImageFn decoder : seen) EXPECT_EQ(decoder, seen[0]);
    EXPECT_EQ(module.Decoder(), seen[0]);
}

}  // namespace
