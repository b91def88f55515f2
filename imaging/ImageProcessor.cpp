#include "imaging/ImageProcessor.h"

#include "imaging/PixelOps.h"
#include "platform/cv/calls/CloneAndErode.h"
#include "platform/cv/windows/NamedWindows.h"

namespace {

const char* const kOriginalWindow = "Immagine Originale";
const char* const kResultWindow = "Immagine Risultante";
constexpr int kErosionPasses = 2;

// The window keeps its own copy of what it shows, so the image may be released afterwards. A
// display that fails (no window system) changes nothing the processor holds.
void Show(const char* window, const IplImage* image)
{
    cvNamedWindow(window, CV_WINDOW_AUTOSIZE);
    cvShowImage(window, image);
}

}  // namespace

ImageProcessor::ImageProcessor(CString path, bool bShow)
{
    m_pResult = cvLoadImage(path, CV_LOAD_IMAGE_COLOR);
    if (!m_pResult) return;
    m_pSource = CloneImageOrNull(m_pResult);
    if (!m_pSource) {
        // Without an untouched copy no command could run; hold no image at all.
        cvReleaseImage(&m_pResult);
        return;
    }
    if (bShow) Show(kOriginalWindow, m_pResult);
}

ImageProcessor::~ImageProcessor()
{
    if (m_pResult) cvReleaseImage(&m_pResult);
    if (m_pSource) cvReleaseImage(&m_pSource);
}

void ImageProcessor::ResetResult()
{
    if (!m_pSource) return;
    if (m_pResult) cvReleaseImage(&m_pResult);
    m_pResult = CloneImageOrNull(m_pSource);
}

void ImageProcessor::Erode()
{
    // A half-eroded picture (the erosion ran out of memory midway) must not be shown as the result.
    if (m_pResult && !ErodeInPlace(m_pResult, kErosionPasses)) cvReleaseImage(&m_pResult);
}

void ImageProcessor::ScanAndWhiten()
{
    if (m_pResult) WhitenGreenDominant(m_pResult);
}

void ImageProcessor::DetectEdges()
{
    if (m_pResult) ComputeEdgeMap(m_pResult);
}

void ImageProcessor::ShowResult()
{
    if (m_pResult) Show(kResultWindow, m_pResult);
}

void RunProcessingCommand(ImageProcessor* processor, void (ImageProcessor::*operation)())
{
    if (!processor || !processor->HasImage()) return;
    processor->ResetResult();
    (processor->*operation)();
    processor->ShowResult();
}
