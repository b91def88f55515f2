#pragma once
// The AVI splitter (CLSID_AviSplitter): its input takes a byte stream from a source pin and accepts
// it only when it is AVI; it then offers one output pin per stream, in file order, each carrying the
// stream's type and codec parameters. While running, a streaming thread of its own reads the file
// and pushes each packet to the pin of its stream, and ends every connected stream with
// EndOfStream when the file ends or cannot be read further.

#include "platform/media/graph/MediaGraph.h"

HRESULT CreateAviSplitter(REFIID iid, void** object);
