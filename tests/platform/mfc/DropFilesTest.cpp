// What a drop hands over: the local files of a drag, in the locale's bytes, and the HDROP that
// carries them to WM_DROPFILES, read as the platform reads it.

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/mfc/DropFiles.h"

namespace {

// Runs the URLs through a QMimeData as a drag would carry them, and copies the names out as
// std::string so that they can be compared as bytes.
std::vector<std::string> FilesOf(const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    std::vector<std::string> files;
    for (const CString& file : mfc::LocalFilesOf(&data)) files.push_back(file.str());
    return files;
}

TEST(DropFiles, OnlyDragsOfFilesOnThisMachineGiveFiles)
{
    using Files = std::vector<std::string>;
    EXPECT_EQ(FilesOf({QUrl::fromLocalFile(QStringLiteral("/tmp/città vecchia.bmp"))}), Files{"/tmp/città vecchia.bmp"});
    // The escape %20 comes back as a space, and the host "localhost" counts as this machine.
    EXPECT_EQ(FilesOf({QUrl(QStringLiteral("file:///tmp/a%20b.avi")), QUrl(QStringLiteral("file://localhost/tmp/c.png"))}),
              (Files{"/tmp/a b.avi", "/tmp/c.png"}));
    EXPECT_EQ(FilesOf({QUrl(QStringLiteral("file://otherhost/tmp/x.bmp"))}), Files{});
    EXPECT_EQ(FilesOf({QUrl(QStringLiteral("https://example.org/x.bmp"))}), Files{});
    // One URL that is not a local file empties the whole result: the good /tmp/x.bmp is not handed
    // over alone.
    EXPECT_EQ(FilesOf({QUrl::fromLocalFile(QStringLiteral("/tmp/x.bmp")), QUrl(QStringLiteral("smb://h/x.bmp"))}), Files{});
    EXPECT_EQ(FilesOf({}), Files{});
    QMimeData text;
    text.setText(QStringLiteral("/tmp/x.bmp"));
    EXPECT_TRUE(mfc::LocalFilesOf(&text).empty());
    EXPECT_TRUE(mfc::LocalFilesOf(nullptr).empty());
}

TEST(DropFiles, QueryGivesCountLengthAndCutCopies)
{
    HDROP drop = mfc::NewDrop({CString("/tmp/città.bmp"), CString("/b")});
    char buffer[64];
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 15u);  // bytes: "à" is two
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 15u);
    EXPECT_STREQ(buffer, "/tmp/città.bmp");
    // The size counts the terminator, so 5 bytes hold "/tmp" and a zero; the result is the 4 bytes
    // copied, not the full 15.
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, 5), 4u);
    EXPECT_STREQ(buffer, "/tmp");
    // Entry 1 exists, so the 0 comes from the buffer's size.
    EXPECT_EQ(DragQueryFile(drop, 1, buffer, 0), 0u);
    // Indices run from 0 to 1 here; 2 is one past the end.
    EXPECT_EQ(DragQueryFile(drop, 2, buffer, sizeof buffer), 0u);
    EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
    // Ends the handle's use, so it must follow the last query.
    DragFinish(drop);
    DragFinish(nullptr);
}

}  // namespace
