#pragma once
// Plays one AVI file through a media graph assembled stage by stage (file source, AVI splitter, AVI
// decompressor, then whatever renderer the graph manager picks) and lists the graph's filters.
// Construction does all the work and returns only when playback has ended; a failing stage is
// reported in a message box and leaves the graph as far as it was built.

#include <vector>

#include "platform/media/graph/MediaGraph.h"
#include "platform/win/CString.h"

class AviPlayer {
public:
    AviPlayer(CString path, bool play);
    ~AviPlayer();
    AviPlayer(const AviPlayer&) = delete;
    AviPlayer& operator=(const AviPlayer&) = delete;

    // The names of all filters of the graph in its enumeration order; empty without a graph.
    std::vector<CString> GetFilterNames();

private:
    bool BuildGraph(CString path);

    IGraphBuilder* m_pGraph;
    IMediaControl* m_pControl;
    IMediaEvent* m_pEvent;
};
