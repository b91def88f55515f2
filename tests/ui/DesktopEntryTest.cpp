// The desktop entry offers the program for the file types it opens: every image type in its
// MimeType list loads through the program's loader, and every type the loader reads (of those the
// desktop's MIME database names) is in the list. A loader that loses a format, or gains one, shows
// here.

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/cv/calls/LoadImage.h"
#include "support/TempDir.h"

namespace {

struct Sample {
    const char* mimeType;
    const char* name;
    // How the sample is written: OpenCV's writer, or ImageMagick for what OpenCV cannot write.
    enum { OpenCvColour, OpenCvGrey, OpenCvFloat, ImageMagick } writer;
};

// The formats of OpenCV's decoders as Debian builds it (cv::getBuildInformation, "Media I/O"), under
// the names of the desktop's MIME database. PFM loads too but has no name there; Radiance HDR and
// DICOM are not read (their decoders do not fail cleanly on damaged files). GDAL's formats load
// only on a flag the program does not pass.
const Sample kSamples[] = {
    {"image/bmp", "s.bmp", Sample::OpenCvColour},
    {"image/jpeg", "s.jpg", Sample::OpenCvColour},
    {"image/png", "s.png", Sample::OpenCvColour},
    {"image/webp", "s.webp", Sample::OpenCvColour},
    {"image/tiff", "s.tif", Sample::OpenCvColour},
    {"image/jp2", "s.jp2", Sample::ImageMagick},
    {"image/x-jp2-codestream", "s.j2k", Sample::ImageMagick},
    {"image/x-portable-bitmap", "s.pbm", Sample::ImageMagick},
    {"image/x-portable-graymap", "s.pgm", Sample::OpenCvGrey},
    {"image/x-portable-pixmap", "s.ppm", Sample::OpenCvColour},
    {"image/x-portable-anymap", "s.pnm", Sample::OpenCvColour},
    {"image/x-sun-raster", "s.ras", Sample::OpenCvColour},
    {"image/x-exr", "s.exr", Sample::OpenCvFloat},
};

std::set<std::string> ListedTypes()
{
    std::ifstream entry(MORVANE_DESKTOP_ENTRY);
    std::string line;
    std::set<std::string> types;
    while (std::getline(entry, line)) {
        if (line.rfind("MimeType=", 0) != 0) continue;
        std::stringstream list(line.substr(9));
        std::string type;
        while (std::getline(list, type, ';')) {
            if (!type.empty()) types.insert(type);
        }
    }
    return types;
}

bool Write(const Sample& sample, const std::string& path)
{
    const cv::Mat colour(8, 12, CV_8UC3, cv::Scalar(20, 200, 30));
    switch (sample.writer) {
    case Sample::OpenCvColour:
        return cv::imwrite(path, colour);
    case Sample::OpenCvGrey:
        return cv::imwrite(path, cv::Mat(8, 12, CV_8UC1, cv::Scalar(90)));
    case Sample::OpenCvFloat: {
        cv::Mat floats;
        colour.convertTo(floats, CV_32FC3, 1.0 / 255);
        return cv::imwrite(path, floats);
    }
    case Sample::ImageMagick:
        return std::system(("convert -size 12x8 'xc:rgb(30,200,20)' '" + path + "'").c_str()) == 0;
    }
    return false;
}

TEST(DesktopEntry, ListsExactlyTheImageTypesTheLoaderReadsAndAviClips)
{
    const std::set<std::string> listed = ListedTypes();
    ASSERT_FALSE(listed.empty()) << "no MimeType line in " << MORVANE_DESKTOP_ENTRY;
    EXPECT_EQ(listed.count("video/x-msvideo"), 1u);

    TempDir dir;
    std::set<std::string> known{"video/x-msvideo"};
    for (const Sample& sample : kSamples) {
        known.insert(sample.mimeType);
        const std::string path = dir.File(sample.name);
        ASSERT_TRUE(Write(sample, path)) << sample.name;
        IplImage* image = cvLoadImage(path.c_str(), CV_LOAD_IMAGE_COLOR);
        const bool loads = image && image->width == 12 && image->height == 8 && image->nChannels == 3;
        cvReleaseImage(&image);
        EXPECT_TRUE(loads) << sample.mimeType << " does not load";
        EXPECT_EQ(listed.count(sample.mimeType), 1u) << sample.mimeType << " loads but is not listed";
    }
    for (const std::string& type : listed) {
        EXPECT_EQ(known.count(type), 1u) << type << " is listed but has no sample here";
    }
}

}  // namespace
