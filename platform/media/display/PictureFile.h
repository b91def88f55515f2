#pragma once
// Saving the picture on screen ('s' in the video window): the decoded picture itself, at the
// clip's size and without anything drawn over it, as PNG. It goes beside the clip, or, where that
// folder cannot be written, into the user's pictures folder; under a name made of the clip's and
// the position ("clip-0m12.480s.png"), never over a file already there ("clip-0m12.480s-2.png"
// then), and whole or not at all: written to a file of its own first, then linked under its name.

#include <string>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/media/graph/MediaGraph.h"

struct SavedPicture {
    bool saved = false;
    std::string path;    // where it went, when saved
    std::string reason;  // why not, in Italian, when not
    // What the window says about it, for a second.
    std::string Message() const;
};

// The picture's file name: the clip's file name without its folder and extension, then the position.
std::string PictureFileName(const std::string& clipPath, REFERENCE_TIME position);

// The user's pictures folder: XDG_PICTURES_DIR from the user's user-dirs.dirs, otherwise ~/Pictures.
std::string UserPicturesFolder();

// The picture as PNG bytes, RGB; false when it cannot be encoded.
bool EncodePng(const AVFrame& frame, std::string* png);

// Writes `bytes` as a new file named `name` (or name-2, name-3... before its extension when taken)
// in `folder`. 0 and `*path` set on success; the errno of the failure otherwise, with nothing left.
int WriteNewFile(const std::string& folder, const std::string& name, const std::string& bytes, std::string* path);

// Saves `frame`, the picture at `position` of the clip at `clipPath`.
SavedPicture SavePicture(const AVFrame& frame, const std::string& clipPath, REFERENCE_TIME position);
