#pragma once
// The file source (CLSID_AsyncReader, "File Source (Async.)"): one output pin that serves random
// reads of the loaded file through IAsyncReader, as a byte stream (MEDIATYPE_Stream).

#include "platform/media/graph/MediaGraph.h"

HRESULT CreateFileSource(REFIID iid, void** object);
