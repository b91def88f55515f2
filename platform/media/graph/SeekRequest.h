#pragma once
// The moves a renderer's user asked for and the graph has yet to make. A held key asks faster than
// a clip can move: the requests merge into one, so that the work never piles up behind the keys.

#include "platform/media/graph/MediaGraph.h"

class SeekRequest {
public:
    bool Pending() const { return m_pending; }
    LONGLONG Amount() const { return m_amount; }
    DWORD Flags() const { return m_flags; }

    // A move to a place replaces whatever came before it; a move by an amount adds to it. The
    // merged move is exact when the last one asked for is: its key was the last one pressed.
    void Add(LONGLONG amount, DWORD flags)
    {
        const DWORD exact = flags & SEEK_EXACT;
        const DWORD how = flags & SEEK_RELATIVE;
        if (how == SEEK_ABSOLUTE || !m_pending) {
            m_amount = amount;
            m_flags = how;
        } else {
            m_amount += amount;
        }
        m_flags = (m_flags & SEEK_RELATIVE) | exact;
        m_pending = true;
    }

private:
    bool m_pending = false;
    LONGLONG m_amount = 0;
    DWORD m_flags = SEEK_RELATIVE;
};
