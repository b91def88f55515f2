// Which chosen files are played as clips: the extension "avi" exactly, as the file box gives it.

#include <gtest/gtest.h>

#include <string>

#include "ui/FileKind.h"

namespace {

TEST(FileKind, OnlyTheExtensionAviExactlyIsAClip)
{
    const struct {
        const char* path;
        const char* extension;
        bool clip;
    } cases[] = {
        {"/home/anna/clip.avi", "avi", true},
        {"/home/anna/CLIP.AVI", "AVI", false},
        {"/home/anna/clip.Avi", "Avi", false},
        {"/home/anna/clip.avi.bmp", "bmp", false},
        {"/home/anna/foto.jpg", "jpg", false},
        {"/home/anna/film.avi/foto", "", false},  // a folder's period is not the file's
        {"/home/anna/senza estensione", "", false},
        {"/home/anna/.avi", "avi", true},
        {"/home/anna/clip.", "", false},
        {"relativo.avi", "avi", true},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(ExtensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(IsClipPath(c.path), c.clip) << c.path;
        EXPECT_EQ(IsClipExtension(ExtensionOf(c.path)), c.clip) << c.path;
    }
}

}  // namespace
