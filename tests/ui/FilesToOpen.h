#pragma once
// The files that the open tests choose in the file box, drop on the dialog or name on the command
// line, made once per suite in a folder of its own: still images under names of every kind, files
// that are no image or no clip, and a short clip that ffmpeg makes. A test that needs the clip
// fails when it could not be made (ClipMade).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"
#include "ui/CurrentObjects.h"

class FilesToOpen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        // 40 x 30, one colour: photo.bmp, and copies of it under names that are not exactly "avi",
        // have no extension at all, or carry non-ASCII letters and a space.
        cv::imwrite(s_dir->File("photo.bmp"), cv::Mat(30, 40, CV_8UC3, cv::Scalar(10, 200, 20)));
        for (const char* copy : {"image.bmp", "PHOTO.AVI", "noextension", "città vecchia.bmp"}) {
            std::filesystem::copy_file(s_dir->File("photo.bmp"), s_dir->File(copy));
        }
        cv::imwrite(s_dir->File("second.bmp"), cv::Mat(20, 24, CV_8UC3, cv::Scalar(1, 2, 3)));
        s_dir->Write("notes.txt", "not an image\n");
        s_dir->Write("broken.avi", "not a clip\n");
        std::filesystem::create_directory(s_dir->File("folder.bmp"));
        const std::string clip = s_dir->File("clip.avi");
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 0.3 -c:v mjpeg '" + clip + "'";
        s_clipMade = std::system(command.c_str()) == 0;
        if (s_clipMade) std::filesystem::copy_file(clip, s_dir->File("other clip.avi"));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void TearDown() override { ReleaseEverythingShown(); }

    static std::string File(const char* name) { return s_dir->File(name); }
    // clip.avi and "other clip.avi" are there.
    static ::testing::AssertionResult ClipMade()
    {
        if (s_clipMade) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "ffmpeg could not make the test clip";
    }

    MessageBoxRecorder m_boxes;

private:
    static inline TempDir* s_dir = nullptr;
    static inline bool s_clipMade = false;
};
