#pragma once
// What the graph manager and the filters share, apart from the interfaces: the clock and the name
// fields.

#include <string>

#include "platform/media/graph/MediaGraph.h"

// The graph's clock, in 100-ns units from an arbitrary origin; monotonic.
REFERENCE_TIME ReferenceClockNow();

// Copies `name` into a fixed name field, cut at a character boundary, always terminated.
void CopyName(const std::u16string& name, WCHAR* field, size_t units);
