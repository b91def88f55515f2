/*
 * Keeps a list of windows and copies scale and view centre from one to others whose pictures have
 * the same size. Follow pushes a leader's view out to them, while Join pulls one view in for a
 * single window; both do nothing while following is off or a copy is under way.
 */
#include "platform/cv/windows/WindowFollowing.h"

#include <QAction>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/cv/windows/ImageWindow.h"

void WindowFollowing::SetEnabled(bool enabled, ImageWindow* from)
{
    m_enabled = enabled;
    for (const Member& member : m_members) {
        if (!member.toggle) continue;
        // Keeps setChecked from emitting toggled for entries that are only being brought into
        // line.
        const QSignalBlocker quiet(member.toggle);
        member.toggle->setChecked(enabled);
    }
    if (enabled && from) Follow(from);
}

void WindowFollowing::Add(ImageWindow* window, QAction* toggle)
{
    // Windows are held by QPointer, which turns null when one is destroyed; such members are
    // dropped here.
    m_members.erase(std::remove_if(m_members.begin(), m_members.end(), [](const Member& m) { return !m.window; }),
                    m_members.end());
    m_members.push_back({window, toggle});
    if (toggle) toggle->setChecked(m_enabled);
}

bool WindowFollowing::Follows(const ImageWindow* other, const ImageWindow* leader) const
{
    return other && other != leader && other->isVisible() && !other->Picture().isNull() &&
           other->Picture().size() == leader->Picture().size();
}

void WindowFollowing::Take(ImageWindow* follower, const ImageWindow* leader)
{
    // A view change made by FollowView that comes back to Follow or Join returns at once.
    m_following = true;
    follower->FollowView(leader->Scale(), leader->ViewCentre());
    m_following = false;
}

void WindowFollowing::Follow(ImageWindow* leader)
{
    if (!m_enabled || m_following || !leader || leader->Picture().isNull()) return;
    for (const Member& member : m_members) {
        if (Follows(member.window, leader)) Take(member.window, leader);
    }
}

void WindowFollowing::Join(ImageWindow* window)
{
    if (!m_enabled || m_following || !window || window->Picture().isNull()) return;
    // The earliest added window that matches wins.
    for (const Member& member : m_members) {
        if (Follows(member.window, window)) {
            Take(window, member.window);
            return;
        }
    }
}
