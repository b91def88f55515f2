/*
 * Loads an image file, preferring the picture already decoded ahead.
 */
#include "platform/cv/calls/LoadImage.h"

#include "platform/cv/calls/ImageAhead.h"
#include "platform/cv/files/ImageFileLoader.h"

IplImage* cvLoadImage(const char* filename, int iscolor)
{
    IplImage* image = nullptr;
    // May return null here: a failed decode ahead is not retried.
    if (TakeImageLoadedAhead(filename, iscolor, &image)) return image;
    return LoadImageFileWithProgramDecoders(filename, iscolor);
}
