// Saving a picture as the image windows' menu does: each format read back, names without or with an
// unusual extension, and writes that fail leaving the folder as it was.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/cv/files/ImageFileWriter.h"
#include "support/ImageFiles.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

namespace {

// An odd width, so that the rows the codec reads are padded in the IplImage.
constexpr int kWidth = 97;
constexpr int kHeight = 61;

// Gradients, waves and hard edges: detail that a lossy codec at a photo's quality keeps close, as
// it does a photo's.
ImagePtr Picture(int channels)
{
    // The blue wave runs from 28 to 228 (128 ± 100), so the cast clips nothing. Green ramps from 0
    // to 252 across the width, and red switches between 200 and 40 in squares of 16 pixels.
    cv::Mat colour(kHeight, kWidth, CV_8UC3), picture;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            colour.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(128 + 100 * std::sin(x / 7.0) * std::cos(y / 5.0)),
                                                   static_cast<uchar>(x * 255 / kWidth),
                                                   static_cast<uchar>((x / 16 + y / 16) % 2 ? 200 : 40));
    // `channels` must be 1, 3 or 4: exactly one of these branches then fills `picture`, which the
    // copy below reads.
    if (channels == 1) cv::cvtColor(colour, picture, cv::COLOR_BGR2GRAY);
    if (channels == 3) picture = colour;
    if (channels == 4) cv::cvtColor(colour, picture, cv::COLOR_BGR2BGRA);
    ImagePtr image(cvCreateImage(cvSize(kWidth, kHeight), IPL_DEPTH_8U, channels));
    // The copy goes row by row because the two layouts differ: a colour row is 97 x 3 = 291 bytes
    // in the packed cv::Mat but takes 292 in the IplImage, whose rows are padded to 4 bytes.
    for (int row = 0; row < kHeight; ++row) {
        std::copy(picture.ptr(row), picture.ptr(row) + kWidth * channels, Row(image.get(), row));
    }
    return image;
}

// The cv::Mat is only a header over the IplImage's own pixels, so the image must outlive it.
cv::Mat View(const IplImage* image)
{
    return cv::cvarrToMat(image);
}

// Names only, without the path and without descending into subfolders. A set makes the comparison
// independent of the order in which the directory lists its entries.
std::set<std::string> Entries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A file that cannot be opened gives an empty string, not an error, so a vanished file shows up as
// a mismatch against the expected bytes.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveImageFile, EachFormatReadsBackAsThePicture)
{
    // Every case writes into the same folder and the entries are counted at the end, so names must
    // stay distinct. Two of them, colour.webp and colour.WebP, differ only in case and need a file
    // system that tells them apart.
    const struct {
        const char* name;
        int channels;
        double tolerance;  // largest mean difference per sample (colour edges cost the lossy codecs
                           // most: 4.4 JPEG, 4.9 WebP here); 0: every sample equal
        const char* signature;  // the file's first bytes: the format is the extension's
    } cases[] = {
        {"colour.png", 3, 0, "\x89PNG"},     {"grey.png", 1, 0, "\x89PNG"},    {"alpha.png", 4, 0, "\x89PNG"},
        {"CAPS.PNG", 3, 0, "\x89PNG"},       {"colour.bmp", 3, 0, "BM"},       {"grey.bmp", 1, 0, "BM"},
        {"colour.tif", 3, 0, "II*"},         {"colour.TIFF", 3, 0, "II*"},     {"grey.tiff", 1, 0, "II*"},
        {"colour.jpg", 3, 6.0, "\xFF\xD8"},  {"grey.jpeg", 1, 2.0, "\xFF\xD8"}, {"colour.JPE", 3, 6.0, "\xFF\xD8"},
        {"colour.webp", 3, 6.0, "RIFF"},     {"colour.WebP", 3, 6.0, "RIFF"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const ImagePtr picture = Picture(c.channels);
        std::string whyNot;
        ASSERT_TRUE(SaveImageFile(dir.File(c.name), picture.get(), &whyNot)) << c.name << ": " << whyNot;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the contents begin with the signature.
        EXPECT_EQ(Contents(dir.File(c.name)).rfind(c.signature, 0), 0u) << c.name;
        // Unchanged mode keeps the file's own channels; imread's default would turn the grey and
        // alpha pictures into three channels and fail the check below.
        const cv::Mat read = cv::imread(dir.File(c.name), cv::IMREAD_UNCHANGED);
        ASSERT_EQ(read.size(), cv::Size(kWidth, kHeight)) << c.name;
        ASSERT_EQ(read.channels(), c.channels) << c.name;
        // The L1 norm sums the absolute differences over all samples, while total() counts pixels,
        // hence the factor: a colour picture has 97 x 61 x 3 = 17751 samples.
        const double difference = cv::norm(read, View(picture.get()), cv::NORM_L1) / (read.total() * c.channels);
        if (c.tolerance == 0) {
            EXPECT_EQ(difference, 0) << c.name;
        } else {
            EXPECT_LE(difference, c.tolerance) << c.name;
            EXPECT_GT(difference, 0) << c.name << ": written lossless";
        }
    }
    // Only the files: no temporary was left beside them.
    EXPECT_EQ(Entries(dir.path()).size(), std::size(cases));
}

TEST(SaveImageFile, ANameWithoutExtensionGetsPng)
{
    TempDir dir;
    const ImagePtr picture = Picture(3);
    ASSERT_TRUE(SaveImageFile(dir.File("foto"), picture.get(), nullptr));
    // Comparing the whole folder also shows that no file named plain "foto" was left behind.
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"foto.png"});
    EXPECT_EQ(Contents(dir.File("foto.png")).rfind("\x89PNG", 0), 0u);
}

TEST(SaveImageFile, NonAsciiFoldersAndNames)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("città"));
    const std::string path = dir.File("città/perché è così.png");
    // The temporary picture lives until the end of the full expression, so the raw pointer stays
    // valid throughout the call.
    ASSERT_TRUE(SaveImageFile(path, Picture(3).get(), nullptr));
    EXPECT_EQ(cv::imread(path).size(), cv::Size(kWidth, kHeight));
}

TEST(SaveImageFile, ReplacingAFileKeepsItsPermissions)
{
    TempDir dir;
    // The mode set next, 0640, differs from the 0644 that a new file gets under the common umask
    // of 022, so a replacement with default permissions would be noticed.
    const std::string path = dir.Write("shared.png", "old");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(SaveImageFile(path, Picture(3).get(), nullptr));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(cv::imread(path).size(), cv::Size(kWidth, kHeight));
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"shared.png"});
}

// Root passes a folder's permissions by; with another file-system user for the calling thread it
// meets them as a user does.
class AsAnotherUser {
public:
    // setfsuid returns the previous user, which is kept for the destructor; -1 means nothing was
    // changed. A run without root keeps its own user, since permissions already bind it.
    explicit AsAnotherUser(bool really) : m_previous(really && ::geteuid() == 0 ? ::setfsuid(65534) : -1) {}
    ~AsAnotherUser()
    {
        if (m_previous >= 0) ::setfsuid(m_previous);
    }

private:
    int m_previous;
};

// Lowers the largest file this process may write, so that a write stops midway as on a full disk.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so an instance should live only around the write
    // under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the caller can report. It is set before the limit drops and restored after the limit is
        // back, so the default action never meets the lowered limit.
        m_handler = ::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit goes down. The hard one stays, because a process without privileges
        // could not raise it again.
        const rlimit lower{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        ::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    sighandler_t m_handler;
};

TEST(SaveImageFile, FailuresSayWhyAndLeaveTheFolderAsItWas)
{
    TempDir dir;
    // Another user must reach the folders to meet their permissions.
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directory(dir.File("sola lettura"));
    // Written while the folder still accepts files; the chmod below then takes the write
    // permission away.
    const std::string kept = dir.Write("sola lettura/kept.png", "old bytes");
    ::chmod(dir.File("sola lettura").c_str(), 0555);
    const std::string old = dir.Write("old.jpg", "old bytes");
    std::filesystem::create_directory(dir.File("folder.png"));
    const ImagePtr picture = Picture(3);
    ImagePtr deep(cvCreateImage(cvSize(8, 8), IPL_DEPTH_16U, 3));
    // cvCreateImage leaves the pixels uninitialised, so they are cleared to give the codec defined
    // input.
    cvZero(deep.get());

    const struct {
        const char* what;
        std::string path;
        const IplImage* image;
        bool anotherUser;
        rlim_t sizeLimit;  // 0: none
        const char* reason;
    } cases[] = {
        {"missing folder", dir.File("missing/foto.png"), picture.get(), false, 0, "La cartella in cui salvare non esiste."},
        {"a folder that takes no new files", "/proc/foto.png", picture.get(), false, 0,
         "In quella cartella non si possono creare file."},
        {"read-only folder, new file", dir.File("sola lettura/new.png"), picture.get(), true, 0,
         "Non si hanno i permessi per scrivere in quella cartella."},
        {"read-only folder, file there", kept, picture.get(), true, 0,
         "Non si hanno i permessi per scrivere in quella cartella."},
        {"unknown extension", dir.File("foto.gif"), picture.get(), false, 0,
         "Il formato \".gif\" non si può salvare: si può scegliere tra .png, .jpg, .bmp, .tif e .webp."},
        {"a folder by that name", dir.File("folder.png"), picture.get(), false, 0, "Esiste già una cartella con quel nome."},
        {"a picture the codec refuses", old, deep.get(), false, 0, "Non è stato possibile scrivere l'immagine in formato JPEG."},
        {"no picture", dir.File("none.png"), nullptr, false, 0, "Non c'è un'immagine da salvare."},
        {"the write stops midway", old, picture.get(), false, 1000, "Il file supera la dimensione massima consentita."},
    };
    // Both listings are taken once, before the first case, so anything a case leaves behind fails
    // that case and those after it.
    const std::set<std::string> before = Entries(dir.path());
    const std::set<std::string> readOnlyBefore = Entries(dir.File("sola lettura"));
    for (const auto& c : cases) {
        std::string whyNot;
        // Starts as true so that only an actual refusal by SaveImageFile satisfies the check
        // below.
        bool saved = true;
        {
            // The inner block ends this identity before the checks, which then list and read the
            // folders as the original user.
            const AsAnotherUser user(c.anotherUser);
            if (c.sizeLimit) {
                // Destroyed as soon as the call returns, so the limit does not touch what the test
                // itself writes later.
                const FileSizeLimit limit(c.sizeLimit);
                saved = SaveImageFile(c.path, c.image, &whyNot);
            } else {
                saved = SaveImageFile(c.path, c.image, &whyNot);
            }
        }
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(whyNot, c.reason) << c.what;
        EXPECT_EQ(Entries(dir.path()), before) << c.what;
        EXPECT_EQ(Entries(dir.File("sola lettura")), readOnlyBefore) << c.what;
        // Two cases aim at this existing file, the refused picture and the write that stops
        // midway. Its nine old bytes must survive both, so a failed save may not truncate the
        // target first.
        EXPECT_EQ(Contents(old), "old bytes") << c.what;
        EXPECT_EQ(Contents(kept), "old bytes") << c.what;
    }
    ::chmod(dir.File("sola lettura").c_str(), 0755);
}

}  // namespace
