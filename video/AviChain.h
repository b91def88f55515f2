#pragma once
// The chain that plays an AVI clip, built into a graph stage by stage: a source filter for the
// file, the AVI splitter, the AVI decompressor, and from the decompressor's output on whatever the
// graph manager renders it with. The player, the benchmark and the tests all build it here, so
// that the order of the stages is written once.

#include <optional>

#include "platform/media/graph/MediaGraph.h"

// The stages in the order they run, numbered from 1.
enum class ChainStage {
    AddSource = 1,    // add a source filter for the path, under a name of the graph's choosing
    SourcePin,        // find the source's output pin
    CreateSplitter,   // create the AVI splitter
    SplitterInput,    // find the splitter's input pin
    ConnectSplitter,  // add the splitter as "Splitter", then connect the source to it
    CreateDecoder,    // create the AVI decompressor
    SplitterOutput,   // find the splitter's (first) output pin
    DecoderInput,     // find the decompressor's input pin
    ConnectDecoder,   // add the decompressor as "Decoder", then connect the splitter to it
    DecoderOutput,    // find the decompressor's output pin
    Render,           // render the decompressor's output pin
};

// Runs the stages in order, up to and including `last`, in `graph`, and returns the first that
// failed, or nothing when all of them succeeded. Every filter and pin reference it obtains is given
// up before it returns; nothing is removed from the graph and nothing is disconnected, so after a
// failure the graph keeps what the stages before it added and connected.
std::optional<ChainStage> BuildAviChain(IGraphBuilder* graph, LPCWSTR path, ChainStage last = ChainStage::Render);

// The first pin of `filter`, in its own order, whose direction is `direction`, with a reference
// for the caller; null when there is none.
IPin* FindPinByDirection(IBaseFilter* filter, PIN_DIRECTION direction);
