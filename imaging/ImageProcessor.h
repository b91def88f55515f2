#pragma once
// The current still image: the loaded image, kept untouched as the source of every command, and
// the working image that each command replaces with its result. The processor owns both images and
// releases each exactly once.
//
// A file that yields no image leaves a processor without images: no operation, copy or display
// then runs on it, and HasImage() is false. No operation throws.

#include "platform/cv/calls/LoadImage.h"
#include "platform/win/CString.h"

class ImageProcessor {
public:
    // Loads `path` in colour, keeps a copy and, when `bShow` is true, shows the loaded image in the
    // window "Immagine Originale". The path is not kept.
    ImageProcessor(CString path, bool bShow);
    ~ImageProcessor();

    ImageProcessor(const ImageProcessor&) = delete;
    ImageProcessor& operator=(const ImageProcessor&) = delete;

    // Releases the working image and replaces it with a fresh copy of the source image.
    void ResetResult();
    // Two passes of 3x3 erosion, in place.
    void Erode();
    // Whitens the green-dominant pixels of the working image.
    void ScanAndWhiten();
    // Replaces the working image by its edge map.
    void DetectEdges();
    // Shows the working image in the window "Immagine Risultante", creating it when it is missing.
    void ShowResult();

    bool HasImage() const { return m_pSource != nullptr; }
    const IplImage* Result() const { return m_pResult; }
    const IplImage* Source() const { return m_pSource; }

private:
    IplImage* m_pResult = nullptr;
    IplImage* m_pSource = nullptr;
};

// What a processing command runs on the current processor: nothing when there is none or it holds
// no image, else a fresh copy of the source, `operation` on it, and its display. Nothing escapes.
void RunProcessingCommand(ImageProcessor* processor, void (ImageProcessor::*operation)());
