#pragma once
// Writing a picture to a file the user named, through the image-codec module.
//
// The format is the one the name's extension gives, in any case: .png; .jpg, .jpeg, .jpe; .bmp;
// .tif, .tiff; .webp. JPEG is written at quality 95 and WebP at quality 95 (lossy, as cameras and
// browsers write them); PNG, BMP and TIFF keep every sample. A name without an extension ("foto")
// is written as PNG under that name with ".png" added ("foto.png"), so that the file carries its
// format for file managers and viewers as every file a user saves elsewhere does; a save box should
// add the suffix itself (QFileDialog::setDefaultSuffix) so that the name whose replacement it
// confirms is the one written. Any other extension is refused, not guessed.
//
// The file is whole or absent: the picture is written to a hidden temporary file in the same
// folder, flushed to the disk, and only then renamed over the name; when anything fails the
// temporary is removed and a file already there under the name is left as it was. A new file gets
// the permissions the user's umask gives; a file replaced keeps its own.

#include <string>

#include <opencv2/core/core_c.h>

// Writes `image` (8-bit samples, 1, 3 or 4 channels in blue, green, red, alpha order) to `path`
// (bytes as the file system takes them, as QFile::encodeName gives them; any characters).
// Returns true when the file is complete. Otherwise returns false and, when `whyNot` is not null,
// puts there one sentence in Italian that says why, for a message box: the folder is missing, no
// permission, the disk is full, the extension is not one of those above, the picture could not be
// encoded. Never throws.
bool SaveImageFile(const std::string& path, const IplImage* image, std::string* whyNot);
