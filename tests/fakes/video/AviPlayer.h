#pragma once
// TEMPORARY STAND-IN for the video player while it is written on its own branch. Only its
// interface is real; it plays nothing. Delete this folder (tests/fakes/video) when video/ lands.

#include <vector>

#include "platform/win/CString.h"

class AviPlayer {
public:
    // Reports a file that is not a RIFF AVI in an "Error" box, as the player reports a failing
    // stage, and otherwise "plays" at once.
    AviPlayer(CString path, bool play);
    ~AviPlayer();

    AviPlayer(const AviPlayer&) = delete;
    AviPlayer& operator=(const AviPlayer&) = delete;

    // The source filter (named by the path), "Splitter" and "Decoder" in graph order, and a
    // renderer; only the source for a file that failed.
    std::vector<CString> GetFilterNames();

private:
    std::vector<CString> m_names;
};
