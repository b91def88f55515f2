#pragma once
// Where the picture on screen is, as the renderer reports it once the picture has been put, for
// the tests that play through the real window.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/ClipGraph.h"

inline LONGLONG ShownPosition(ClipGraph& graph)
{
    LONGLONG at = -1;
    graph.Seeking()->GetCurrentPosition(&at);
    return at;
}

// Polls until the picture on screen is at `position`; false after a generous bound.
inline bool WaitForPicture(ClipGraph& graph, LONGLONG position)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (ShownPosition(graph) == position) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the picture stayed at " << ShownPosition(graph) << " instead of " << position;
    return false;
}
