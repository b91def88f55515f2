// The list box control on a Qt list widget, as the main dialog's filter list has it: sorted or in
// the order of arrival. A widget needs the test program's QApplication.

#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/ListBox.h"
#include "platform/mfc/WidgetProperties.h"

namespace {

// A list box control on its own, with the style the template gives the filter list.
struct SortedList {
    SortedList(DWORD style = LBS_SORT)
    {
        widget.setProperty(mfc::kStyleProperty, static_cast<uint>(style));
        box.Attach(mfc::HandleOf(&widget));
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString text;
            box.GetText(i, text);
            entries.push_back(text.str());
        }
        return entries;
    }
    QListWidget widget;
    CListBox box;
};

TEST(ListBox, SortStyleKeepsEntriesInOrderWhateverTheArrival)
{
    std::vector<std::string> names = {"Video Renderer", "/home/x.avi", "Splitter", "Decoder", "avi source"};
    const std::vector<std::string> sorted = {"/home/x.avi", "avi source", "Decoder", "Splitter", "Video Renderer"};
    std::sort(names.begin(), names.end());
    do {
        SortedList list;
        for (const std::string& name : names) list.box.AddString(name.c_str());
        ASSERT_EQ(list.Entries(), sorted);
    } while (std::next_permutation(names.begin(), names.end()));
}

TEST(ListBox, WithoutSortStyleKeepsArrivalOrderAndReportsIndices)
{
    SortedList list(0);
    EXPECT_EQ(list.box.AddString("Splitter"), 0);
    EXPECT_EQ(list.box.AddString("Decoder"), 1);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"Splitter", "Decoder"}));

    SortedList sorted;
    EXPECT_EQ(sorted.box.AddString("Splitter"), 0);
    EXPECT_EQ(sorted.box.AddString("Decoder"), 0);
    EXPECT_EQ(sorted.box.AddString("Video"), 2);
}

TEST(ListBox, ResetEmptiesAndOutOfRangeReadsFail)
{
    SortedList list;
    list.box.AddString("Decoder");
    CString text("unchanged");
    EXPECT_EQ(list.box.GetText(1, text), LB_ERR);
    EXPECT_EQ(list.box.GetText(-1, text), LB_ERR);
    EXPECT_EQ(text, CString("unchanged"));
    EXPECT_EQ(list.box.GetText(0, text), 7);
    list.box.ResetContent();
    EXPECT_EQ(list.box.GetCount(), 0);

    CListBox unbound;
    EXPECT_EQ(unbound.AddString("x"), LB_ERR);
    EXPECT_EQ(unbound.GetCount(), LB_ERR);
}

}  // namespace
