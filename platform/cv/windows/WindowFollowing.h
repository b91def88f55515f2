#pragma once
// Image windows that show pictures of one size follow each other: zooming or panning one shows the
// same part of the picture, at the same scale, in the others. In the program these are the
// original and the result of an operation on it, which always has its size; a picture of another
// size (a new photo while the last result is still up) goes its own way until the sizes meet
// again. Each window's menu has a checked entry that turns this off and on for all of them at once,
// for as long as the program runs; it is on at start.

#include <QPointer>

#include <vector>

class QAction;
class ImageWindow;

class WindowFollowing {
public:
    bool Enabled() const { return m_enabled; }
    // Turns following on or off for every window and checks every window's entry to match; turned
    // on, the others take the view of `from`.
    void SetEnabled(bool enabled, ImageWindow* from);

    // `window` takes part; `toggle` is its checkable menu entry.
    void Add(ImageWindow* window, QAction* toggle);
    // The view of `leader` changed: the others of its picture's size take it.
    void Follow(ImageWindow* leader);
    // `window` has just been given a picture of a new size: it takes the view of a window already
    // showing one of that size, if there is one.
    void Join(ImageWindow* window);

private:
    struct Member {
        QPointer<ImageWindow> window;
        QPointer<QAction> toggle;
    };

    // Whether `other` is to take the view of `leader`.
    bool Follows(const ImageWindow* other, const ImageWindow* leader) const;
    void Take(ImageWindow* follower, const ImageWindow* leader);

    std::vector<Member> m_members;
    bool m_enabled = true;
    // Set while a follower takes a view: its own change is not to be followed back.
    bool m_following = false;
};
