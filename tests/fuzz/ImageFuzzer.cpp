// Bytes become a file, then what the open command does with a still image (load in colour, keep a
// copy) and each processing command with its display left out. Anything that loads must process
// into an image of its own size; anything that does not must leave no image behind; nothing may
// leave a descriptor open.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DescriptorLeaks.h"
#include "imaging/ImageProcessor.h"
#include "support/TempDir.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void Handle(const std::string& file)
{
    ImageProcessor processor(file.c_str(), false);
    if (!processor.HasImage()) {
        Check(!processor.Result() && !processor.Source(), "a file without image leaves images");
        return;
    }
    const int width = processor.Source()->width;
    const int height = processor.Source()->height;
    Check(processor.Source()->nChannels == 3, "a colour load has 3 channels");
    for (auto operation : {&ImageProcessor::Erode, &ImageProcessor::ScanAndWhiten, &ImageProcessor::DetectEdges}) {
        processor.ResetResult();
        (processor.*operation)();
        Check(processor.Result() && processor.Result() != processor.Source(), "a command leaves its own result");
        Check(processor.Result()->width == width && processor.Result()->height == height, "a command keeps the size");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempDir dir;
    const std::string file = dir.Write("input.img", std::string(reinterpret_cast<const char*>(data), size));
    Check(!LeavesDescriptorsOpen([&file] { Handle(file); }), "a file leaves no descriptor open");
    return 0;
}
