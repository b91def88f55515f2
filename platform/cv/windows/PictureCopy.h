#pragma once
// What an image window keeps of an image it is shown: one deep copy of the pixels, made in one
// pass over the image's rows, in a layout Qt paints, saves and puts on the clipboard as it is.

#include <QImage>

#include <opencv2/core/core_c.h>

// A copy of the pixels of `image` (of its region of interest, when it has one): 3 interleaved
// 8-bit samples in blue, green, red order become Format_BGR888, a single 8-bit channel
// Format_Grayscale8. Rows are read `widthStep` bytes apart and their alignment bytes are not
// read; an image stored bottom row first is turned the right way up. A null QImage when the image
// has another layout, an inconsistent header, or there is no memory for the copy.
QImage CopyPicture(const IplImage* image);

// The same copy made into `picture`, in its own memory when that has the size and format wanted
// and no one else holds it: a window shown picture after picture of one size takes no new memory,
// which a large picture pays for in page faults. Otherwise `picture` becomes a new copy. False,
// and `picture` as it was, for an image CopyPicture refuses or when there is no memory.
bool CopyPictureInto(const IplImage* image, QImage* picture);

// The samples a pixel of `picture` has, in a layout CopyPicture makes: 3 (Format_BGR888) or 1
// (Format_Grayscale8); 0 for any other format, which nothing of the windows reads.
int ChannelsOf(const QImage& picture);

// An IplImage header over the pixels of `picture` (as CopyPicture makes them), sharing its bytes:
// valid while `picture` lives and is not changed. False for any other format.
bool PictureHeader(const QImage& picture, IplImage* header);
