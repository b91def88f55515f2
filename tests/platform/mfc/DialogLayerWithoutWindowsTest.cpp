// The dialog layer's rules that need no window, nor a display: message-map routing, window
// styles, the list box's collation, and the file box's filters and names.

#include <gtest/gtest.h>

#include <set>

#include "platform/mfc/FileFilter.h"
#include "platform/mfc/ListBox.h"
#include "platform/mfc/WindowStyle.h"

namespace {

// Base handles 10 and 11; Derived takes 11 over and adds 12 and a notification on 12.
class Base : public CCmdTarget {
public:
    // Names the handler that ran last; stays empty when no handler was called.
    std::string last;
    void OnTen() { last = "Base::OnTen"; }
    void OnEleven() { last = "Base::OnEleven"; }
    DECLARE_MESSAGE_MAP()
};
// The second argument links to the parent's map, which is searched when this one has no match.
BEGIN_MESSAGE_MAP(Base, CCmdTarget)
    ON_COMMAND(10, &Base::OnTen)
    ON_COMMAND(11, &Base::OnEleven)
END_MESSAGE_MAP()

class Derived : public Base {
public:
    // Not virtual: it only hides Base's function. Command 11 gets here because Derived's map has
    // its own entry, not through overriding.
    void OnEleven() { last = "Derived::OnEleven"; }
    void OnTwelve() { last = "Derived::OnTwelve"; }
    void OnTwelveSelChange() { last = "Derived::OnTwelveSelChange"; }
    DECLARE_MESSAGE_MAP()
};
// Id 12 appears twice, told apart by its notification code: a click or a change of selection.
BEGIN_MESSAGE_MAP(Derived, Base)
    ON_COMMAND(11, &Derived::OnEleven)
    ON_BN_CLICKED(12, &Derived::OnTwelve)
    ON_LBN_SELCHANGE(12, &Derived::OnTwelveSelChange)
END_MESSAGE_MAP()

TEST(MessageMap, FirstEntryFromTheMostDerivedMapWins)
{
    struct Case { UINT id, code; bool handled; const char* handler; };
    const Case cases[] = {
        {10, BN_CLICKED, true, "Base::OnTen"},
        {11, BN_CLICKED, true, "Derived::OnEleven"},
        {12, BN_CLICKED, true, "Derived::OnTwelve"},
        {12, LBN_SELCHANGE, true, "Derived::OnTwelveSelChange"},
        {10, LBN_SELCHANGE, false, ""},
        {13, BN_CLICKED, false, ""},
    };
    for (const Case& c : cases) {
        // A new target for each case, so an unhandled message leaves the handler's name empty.
        Derived target;
        EXPECT_EQ(target.OnCmdMsg(c.id, c.code) != FALSE, c.handled) << c.id << "/" << c.code;
        EXPECT_EQ(target.last, c.handler) << c.id << "/" << c.code;
    }
}

// WS_EX_APPWINDOW gives a Qt::Window instead of a Qt::Dialog, and a style without a caption gives
// a frameless one.
TEST(WindowStyle, CaptionShowsOnlyWhatTheStyleAsksFor)
{
    constexpr DWORD kMainDialog = 0x90C70048;
    struct Case { DWORD style, exStyle; Qt::WindowFlags expected; };
    // The first two cases show that the minimise and maximise buttons depend on WS_SYSMENU: the
    // main dialog's style gains them, and the close button, only once that bit is added. The third
    // has the window menu but no minimise or maximise bits, so only the close button appears.
    const Case cases[] = {
        // The main dialog: no window menu, so no close, minimise or maximise buttons; a taskbar entry.
        {kMainDialog, WS_EX_APPWINDOW, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint},
        {kMainDialog | WS_SYSMENU, 0,
         Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
         Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint},
        {WS_POPUP, WS_EX_APPWINDOW, Qt::Window | Qt::FramelessWindowHint},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFlagsForStyle(c.style, c.exStyle), c.expected) << std::hex << c.style;
    }
    EXPECT_TRUE(IsResizableStyle(kMainDialog));
    EXPECT_FALSE(IsResizableStyle(WS_POPUP | WS_CAPTION));
}

TEST(ListBoxCollation, LettersIgnoreCaseAndPunctuationComesFirst)
{
    struct Case { const char* a; const char* b; };  // a sorts before b
    // Case is the last thing to decide. "Splitter" sorts before "splitter 2" because it is
    // shorter, and capitals come first only when the texts are otherwise equal, as with "Decoder"
    // and "decoder".
    const Case cases[] = {
        {"Decoder", "Splitter"},
        {"/home/x.avi", "Decoder"},
        {"/home/x.avi", "Splitter"},
        {"avi source", "Decoder"},       // case does not decide between letters
        {"Decoder", "decoder"},          // but does between entries equal in all else
        {"Video", "Video Renderer"},
        {"2 clip", "Avi"},
        {"Splitter", "splitter 2"},
    };
    // Each pair is compared both ways round, since a sort needs the two answers to agree.
    for (const Case& c : cases) {
        EXPECT_LT(CompareListBoxText(c.a, c.b), 0) << c.a << " < " << c.b;
        EXPECT_GT(CompareListBoxText(c.b, c.a), 0) << c.b << " > " << c.a;
    }
    EXPECT_EQ(CompareListBoxText("Decoder", "Decoder"), 0);
}

TEST(FileFilter, TheProgramsFilterTextGivesThreeChoicesAsWritten)
{
    const auto choices =
        ParseFileFilter("image files (*.bmp; *.jpg) |*.bmp;*.jpg|AVI files (*.avi) |*.avi|All Files (*.*)|*.*||");
    // Stops the test here if the count is wrong, as the lines below index the choices.
    ASSERT_EQ(choices.size(), 3u);
    // The space before the bar belongs to the description and is kept.
    EXPECT_EQ(choices[0].description, "image files (*.bmp; *.jpg) ");
    EXPECT_EQ(choices[0].patterns, (QStringList{"*.bmp", "*.jpg"}));
    EXPECT_EQ(choices[1].description, "AVI files (*.avi) ");
    EXPECT_EQ(choices[1].patterns, QStringList{"*.avi"});
    EXPECT_EQ(choices[2].description, "All Files (*.*)");
    EXPECT_EQ(choices[2].patterns, QStringList{"*.*"});
}

TEST(FileFilter, MalformedTextsKeepOnlyCompleteChoices)
{
    EXPECT_TRUE(ParseFileFilter("").empty());
    EXPECT_TRUE(ParseFileFilter("Only a description").empty());
    // The trailing "B" has no patterns, so it is dropped.
    EXPECT_EQ(ParseFileFilter("A|*.a|B").size(), 1u);
    // The empty description after "*.a" ends the list, so the complete "B" choice behind it is not
    // read.
    EXPECT_EQ(ParseFileFilter("A|*.a||B|*.b||").size(), 1u);
    // Blanks around patterns are trimmed and the empty one between semicolons is skipped.
    EXPECT_EQ(ParseFileFilter("A| *.a ; ;*.b |").front().patterns, (QStringList{"*.a", "*.b"}));
}

TEST(FileFilter, PatternsMatchNamesWithoutRegardToCase)
{
    struct Case { const char* name; const char* pattern; bool matches; };
    // "*.*" also accepts names without a period, while "*.bmp" needs one, so "bmp" fails. "abcabd"
    // against "*abd" checks that the star tries again: the first "ab" is followed by "c", and only
    // the later "abd" fits. The umlaut row shows that case is ignored beyond ASCII.
    const Case cases[] = {
        {"photo.bmp", "*.bmp", true},   {"PHOTO.BMP", "*.bmp", true},   {"clip.AVI", "*.avi", true},
        {"photo.bmp.txt", "*.bmp", false}, {"photo.jpeg", "*.jpg", false}, {"bmp", "*.bmp", false},
        {"README", "*.*", true},        {"a.b.c", "*.*", true},         {".hidden", "*.*", true},
        {"README", "*", true},          {"x1.avi", "x?.avi", true},     {"x12.avi", "x?.avi", false},
        {"Ärger.BMP", "ä*.bmp", true},  {"abcabd", "*abd", true},       {"abcab", "*abd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesFilePattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << c.name << " ~ " << c.pattern;
    }
    EXPECT_TRUE(MatchesAnyFilePattern("x.JPG", {"*.bmp", "*.jpg"}));
    EXPECT_FALSE(MatchesAnyFilePattern("x.png", {"*.bmp", "*.jpg"}));
}

TEST(FileFilter, ExtensionIsTheTextAfterTheLastPeriodOfTheName)
{
    struct Case { const char* path; const char* extension; };
    // Only the last part of the path counts, so the period in "dir.d" gives nothing. A leading
    // period counts like any other, and the extension keeps its case.
    const Case cases[] = {
        {"/tmp/clip.avi", "avi"}, {"/tmp/clip.AVI", "AVI"}, {"/tmp/archive.tar.gz", "gz"},
        {"/tmp/README", ""},      {"/tmp/dir.d/README", ""}, {"/tmp/trailing.", ""},
        {"/tmp/.profile", "profile"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileExtensionOf(c.path), c.extension) << c.path;
}

TEST(FileFilter, TypedNameWithoutExtensionGetsTheDefaultOne)
{
    const std::set<QString> existing = {"/d/photo.bmp", "/d/README", "/d/both", "/d/both.bmp"};
    // Answers from the set above instead of the disk, so the result does not depend on real files.
    const auto exists = [&](const QString& path) { return existing.count(path) > 0; };
    struct Case { const char* typed; const char* chosen; };
    const Case cases[] = {
        {"/d/photo", "/d/photo.bmp"},
        {"/d/both", "/d/both.bmp"},          // the default extension comes first
        {"/d/README", "/d/README"},          // only the bare name exists
        {"/d/missing", "/d/missing.bmp"},    // neither: the box reports the extended name
        {"/d/photo.jpg", "/d/photo.jpg"},    // an extension of its own is kept
        {"/d.x/photo", "/d.x/photo.bmp"},    // a period in a folder is not an extension
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyDefaultExtension(c.typed, "bmp", exists), c.chosen) << c.typed;
    // With no default extension the typed name comes back unchanged, even though no such file
    // exists.
    EXPECT_EQ(ApplyDefaultExtension("/d/photo", "", exists), "/d/photo");
}

}  // namespace
