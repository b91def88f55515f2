/*
 * Drives the image processor from a file on disk to its two named windows: loading, the three
 * pixel commands, commands in sequence, and input that holds no image. The fixture writes a small
 * bitmap before each test and closes the windows on both sides of it, because named windows belong
 * to the process and would carry over into the next check. Commands go through
 * RunProcessingCommand, and what they produce is compared with the same operation run by hand on a
 * clone of the loaded source. The window checks ask by name whether the original or the result is
 * open.
 */
#include "imaging/ImageProcessor.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "imaging/PixelOps.h"
#include "platform/cv/windows/NamedWindows.h"
#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

namespace {

// Both names must equal the ones the processor gives its windows. With a different spelling the
// checks that a window is absent would pass without proving anything.
const char* const kOriginal = "Immagine Originale";
const char* const kResult = "Immagine Risultante";

bool WindowExists(const char* name)
{
    return cvGetWindowHandle(name) != nullptr;
}

void CloseAllWindows()
{
    cvDestroyAllWindows();
}

// The same operation run on a clone of `source` by hand: what a command must show.
ImagePtr Expected(const IplImage* source, void (*operation)(IplImage*))
{
    ImagePtr copy(cvCloneImage(source));
    operation(copy.get());
    return copy;
}

void ErodeTwice(IplImage* image) { cvErode(image, image, nullptr, 2); }

class ImageProcessorTest : public testing::Test {
protected:
    void SetUp() override
    {
        CloseAllWindows();
        m_pattern = PatternImage(23, 9);  // 69 bytes a row: 3 alignment bytes
        // BMP stores the samples without loss, so a loaded row can be compared with m_pattern
        // exactly. A lossy format could not serve here.
        m_file = m_dir.Write("pattern.bmp", Encode(m_pattern, ".bmp"));
    }
    void TearDown() override { CloseAllWindows(); }

    TempDir m_dir;
    cv::Mat m_pattern;
    std::string m_file;
};

TEST_F(ImageProcessorTest, LoadsAKeptCopyAndShowsTheOriginal)
{
    ImageProcessor processor(m_file.c_str(), true);
    ASSERT_TRUE(processor.HasImage());
    // Two headers are not enough: if they shared one pixel buffer, a command working on the result
    // would overwrite the source that later commands start from.
    ASSERT_NE(processor.Result(), processor.Source());
    EXPECT_NE(processor.Result()->imageData, processor.Source()->imageData);
    EXPECT_EQ(Bytes(processor.Result()), Bytes(processor.Source()));
    // Compares the 23 * 3 = 69 picture bytes of a row and leaves out the alignment bytes, which
    // carry no picture and need not agree.
    for (int y = 0; y < 9; ++y) EXPECT_EQ(0, std::memcmp(Row(processor.Source(), y), m_pattern.ptr(y), 69));
    EXPECT_TRUE(WindowExists(kOriginal));
    EXPECT_FALSE(WindowExists(kResult));
}

TEST_F(ImageProcessorTest, WithoutShowNoWindowOpens)
{
    ImageProcessor processor(m_file.c_str(), false);
    EXPECT_TRUE(processor.HasImage());
    EXPECT_FALSE(WindowExists(kOriginal));
}

TEST_F(ImageProcessorTest, EachCommandStartsFromTheLoadedImage)
{
    ImageProcessor processor(m_file.c_str(), false);
    const std::vector<std::uint8_t> source = Bytes(processor.Source());
    const ImagePtr eroded = Expected(processor.Source(), ErodeTwice);
    const ImagePtr edges = Expected(processor.Source(), ComputeEdgeMap);
    const ImagePtr whitened = Expected(processor.Source(), WhitenGreenDominant);
    // If an operation left the pattern as it was, a command that did nothing would pass the
    // comparisons below. These three checks rule that out.
    ASSERT_NE(Bytes(eroded.get()), source);
    ASSERT_NE(Bytes(edges.get()), source);
    ASSERT_NE(Bytes(whitened.get()), source);

    const struct {
        void (ImageProcessor::*operation)();
        const IplImage* expected;
    } sequence[] = {
        {&ImageProcessor::Erode, eroded.get()},
        {&ImageProcessor::Erode, eroded.get()},  // two passes again, not four
        {&ImageProcessor::DetectEdges, edges.get()},  // from the loaded image, not the eroded one
        {&ImageProcessor::ScanAndWhiten, whitened.get()},
        {&ImageProcessor::DetectEdges, edges.get()},
    };
    // The one processor runs through the whole sequence, so a command that started from the
    // previous result would differ from its expected image, which was made from the loaded source.
    // The source is compared again after each step, because a single write to it would spoil the
    // steps that follow.
    for (const auto& step : sequence) {
        RunProcessingCommand(&processor, step.operation);
        ASSERT_TRUE(processor.Result());
        EXPECT_NE(processor.Result(), processor.Source());
        EXPECT_EQ(Bytes(processor.Result()), Bytes(step.expected));
        EXPECT_EQ(Bytes(processor.Source()), source);
        EXPECT_TRUE(WindowExists(kResult));
    }
}

TEST_F(ImageProcessorTest, GreyscaleImageIsNotWhitened)
{
    cv::Mat grey(5, 7, CV_8UC1);
    cv::randu(grey, 0, 256);
    const std::string file = m_dir.Write("grey.jpg", Encode(grey, ".jpg"));
    ImageProcessor processor(file.c_str(), true);
    ASSERT_TRUE(processor.HasImage());
    // The grey file loads with three channels, and a grey sample of 90 becomes 90, 90, 90. Green
    // is then never greater than blue or red, so whitening has no pixel to change.
    ASSERT_EQ(processor.Source()->nChannels, 3);
    RunProcessingCommand(&processor, &ImageProcessor::ScanAndWhiten);
    EXPECT_EQ(Bytes(processor.Result()), Bytes(processor.Source()));
}

TEST_F(ImageProcessorTest, ResultWindowClosedByHandOpensAgain)
{
    ImageProcessor processor(m_file.c_str(), true);
    RunProcessingCommand(&processor, &ImageProcessor::Erode);
    ASSERT_TRUE(WindowExists(kResult));
    // The handle is a QWidget only where OpenCV's windows are built on Qt; the cast relies on
    // that. Closing the widget must also make its name unknown, which the next line checks, so
    // that the following command creates the window anew.
    ASSERT_TRUE(static_cast<QWidget*>(cvGetWindowHandle(kResult))->close());  // the close button
    ASSERT_FALSE(WindowExists(kResult));
    RunProcessingCommand(&processor, &ImageProcessor::DetectEdges);
    EXPECT_TRUE(WindowExists(kResult));
}

TEST_F(ImageProcessorTest, CommandsWithoutAnImageDoNothing)
{
    // A command may arrive before there is a processor, so a null pointer must be accepted and
    // open nothing.
    RunProcessingCommand(nullptr, &ImageProcessor::Erode);
    EXPECT_FALSE(WindowExists(kResult));

    const std::string text = m_dir.Write("notes.bmp", "not an image");
    ImageProcessor processor(text.c_str(), true);
    EXPECT_FALSE(processor.HasImage());
    EXPECT_EQ(processor.Result(), nullptr);
    EXPECT_EQ(processor.Source(), nullptr);
    EXPECT_FALSE(WindowExists(kOriginal));
    // Each operation is tried through RunProcessingCommand and then by direct calls in the order
    // reset, operate, show. The direct calls get no help from the command runner, so each member
    // has to cope with a missing source and result by itself.
    for (auto operation : {&ImageProcessor::Erode, &ImageProcessor::ScanAndWhiten, &ImageProcessor::DetectEdges}) {
        RunProcessingCommand(&processor, operation);
        // The members on their own must hold up too, whoever calls them.
        processor.ResetResult();
        (processor.*operation)();
        processor.ShowResult();
    }
    EXPECT_EQ(processor.Result(), nullptr);
    EXPECT_FALSE(WindowExists(kResult));
}

TEST_F(ImageProcessorTest, SecondImageReplacesTheFirstAndItsCommandsUseIt)
{
    auto first = std::make_unique<ImageProcessor>(m_file.c_str(), true);
    RunProcessingCommand(first.get(), &ImageProcessor::Erode);
    first.reset();  // as the open command does before it handles the next file

    const cv::Mat second = PatternImage(31, 4);
    // The name ends in .jpg while the contents are PNG, and it has a space in it. The load must go
    // by the contents and take the path whole.
    const std::string file = m_dir.Write("second image.jpg", Encode(second, ".png"));
    ImageProcessor processor(file.c_str(), true);
    ASSERT_TRUE(processor.HasImage());
    EXPECT_EQ(processor.Source()->width, 31);
    EXPECT_TRUE(WindowExists(kOriginal));
    EXPECT_TRUE(WindowExists(kResult));  // keeps the previous result until the next command
    RunProcessingCommand(&processor, &ImageProcessor::DetectEdges);
    EXPECT_EQ(Bytes(processor.Result()), Bytes(Expected(processor.Source(), ComputeEdgeMap).get()));
}

TEST_F(ImageProcessorTest, UnreadableFilesLeaveNoImage)
{
    const std::string jpeg = Encode(PatternImage(40, 40), ".jpg");
    const std::string files[] = {
        m_dir.Write("empty.bmp", ""),
        m_dir.Write("cut.jpg", jpeg.substr(0, jpeg.find("\xFF\xDA"))),  // cut before its first scan
        m_dir.Write("huge.bmp", BmpHeader(1 << 20, 1 << 20, 16)),
        m_dir.File("does not exist.bmp"),
        m_dir.path().string(),
    };
    // Loading is asked to show the image, and a command follows the failed load, so both windows
    // had a chance to open before the checks after the loop.
    for (const std::string& file : files) {
        ImageProcessor processor(file.c_str(), true);
        EXPECT_FALSE(processor.HasImage()) << file;
        RunProcessingCommand(&processor, &ImageProcessor::Erode);
    }
    EXPECT_FALSE(WindowExists(kOriginal));
    EXPECT_FALSE(WindowExists(kResult));
}

}  // namespace
