// Bytes become a file, then what the open command does with a still image (load in colour, keep a
// copy) and each processing command with its display left out. Anything that loads must process
// into an image of its own size; anything that does not must leave no image behind; nothing may
// leave a descriptor open.
//
// A few hundred bytes can declare a picture of hundreds of megapixels, which a decoder then makes
// up (a JPEG cut short is filled in; run-length codes fill rows). Decoding and processing it only
// moves gigabytes through the same code that a photo-sized picture goes through, and takes longer
// than the fuzzer waits for one input under the sanitizers (a 479-byte JPEG declaring 16000 x 16000
// pixels: 21 s to load alone). So a file declaring a colour picture of more than kPictureBytes is
// only checked as far as its header, and a picture loaded larger (its size not declared where the
// header check looks) is not processed. Sizes beyond what an image can hold are still refused by the loader itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DescriptorLeaks.h"
#include "imaging/ImageProcessor.h"
#include "platform/cv/files/ImageFileHeader.h"
#include "platform/cv/files/RegularFile.h"
#include "support/TempDir.h"

namespace {

// A colour picture of 24 MP, the most a camera or phone photo has.
constexpr std::uint64_t kPictureBytes = 3 * 24'000'000;

bool DeclaresALargerPicture(const std::string& file)
{
    const FileDescriptor opened = OpenRegularFile(file.c_str());
    if (opened.get() < 0) return false;
    return DeclaredPictureBytes(ReadImageFileHeader(opened.get()).size, 3) > kPictureBytes;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void Handle(const std::string& file)
{
    if (DeclaresALargerPicture(file)) return;
    ImageProcessor processor(file.c_str(), false);
    if (!processor.HasImage()) {
        Check(!processor.Result() && !processor.Source(), "a file without image leaves images");
        return;
    }
    const int width = processor.Source()->width;
    const int height = processor.Source()->height;
    Check(processor.Source()->nChannels == 3, "a colour load has 3 channels");
    if (static_cast<std::uint64_t>(processor.Source()->imageSize) > kPictureBytes) return;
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
