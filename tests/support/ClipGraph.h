#pragma once
// The player's chain for one clip, built by BuildAviChain in a graph of its own and held open, so
// that a test or a benchmark can drive playback and read the renderer's figures. The program does
// not use it: the player keeps its graph to itself.

#include <optional>
#include <string>

#include "platform/media/graph/MediaGraph.h"
#include "video/AviChain.h"

class ClipGraph {
public:
    // `path` in the locale's encoding, as a command line gives it. COM is initialised on the
    // calling thread for as long as the graph lives.
    explicit ClipGraph(const std::string& path);
    ~ClipGraph();
    ClipGraph(const ClipGraph&) = delete;
    ClipGraph& operator=(const ClipGraph&) = delete;

    // The chain was built to its renderer, and the renderer reports its figures.
    bool Built() const { return !m_failed && m_stats; }
    // The stage that failed; AddSource too when no graph could be made.
    std::optional<ChainStage> Failed() const { return m_failed; }

    IMediaControl* Control() const { return m_control.get(); }
    IMediaEvent* Events() const { return m_events.get(); }
    IMediaSeeking* Seeking() const { return m_seeking.get(); }
    // Null unless Built().
    IQualProp* Stats() const { return m_stats.get(); }

private:
    // First made, last gone: every reference below is given up before COM is.
    struct ComScope {
        ComScope() { CoInitialize(nullptr); }
        ~ComScope() { CoUninitialize(); }
    } m_com;
    ComPtr<IGraphBuilder> m_builder;
    ComPtr<IMediaControl> m_control;
    ComPtr<IMediaEvent> m_events;
    ComPtr<IMediaSeeking> m_seeking;
    ComPtr<IQualProp> m_stats;
    std::optional<ChainStage> m_failed;
};
