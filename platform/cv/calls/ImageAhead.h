#pragma once
// An image named on the command line is decoded on a thread of its own while the program starts,
// on the second core, instead of after the dialog is shown: the dialog's start (Qt, the window
// system) and the photo's decoding overlap. The first cvLoadImage of that name takes the picture
// made ahead, once it is ready, if the file is still the one decoded; any other call, or a file
// changed meanwhile, loads as usual.

#include <sys/types.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include <opencv2/core/core_c.h>

// What tells a file from the one that was decoded: the same inode, unchanged since.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity Of(const std::string& path);
    bool Same(const FileIdentity& other) const;
};

// One picture decoded ahead, handed over at most once.
class ImageLoadedAhead {
public:
    ImageLoadedAhead() = default;
    // Waits for the decoding; an image never taken is released.
    ~ImageLoadedAhead();
    ImageLoadedAhead(const ImageLoadedAhead&) = delete;
    ImageLoadedAhead& operator=(const ImageLoadedAhead&) = delete;

    // Starts decoding `path` (bytes in the locale's character set) as cvLoadImage(path, iscolor)
    // will ask for it. Only the first call does anything.
    void Start(const std::string& path, int iscolor);
    // When `path` and `iscolor` are those started and the picture was not taken yet, waits for it
    // and gives it: true, with `*image` set (null when the file was no image). False otherwise, and
    // when the file is no longer the one decoded (the picture is then released). While it waits,
    // it faults in the memory of the picture's first copies (PreparedImageMemory).
    bool Take(const char* path, int iscolor, IplImage** image);

private:
    std::once_flag m_started;
    std::atomic<bool> m_decoded{false};
    std::mutex m_taking;
    std::thread m_thread;
    std::string m_path;
    int m_iscolor = 0;
    FileIdentity m_identity;
    IplImage* m_image = nullptr;
};

// The program's: started from its command line, taken by cvLoadImage.
void StartLoadingImageAhead(const std::string& path, int iscolor);
bool TakeImageLoadedAhead(const char* path, int iscolor, IplImage** image);
