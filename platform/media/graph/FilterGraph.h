#pragma once
// The graph manager (CLSID_FilterGraph): IGraphBuilder, IMediaControl, IMediaEvent, and the event
// sink its filters report to.

#include "platform/media/graph/MediaGraph.h"

HRESULT CreateFilterGraph(REFIID iid, void** object);
