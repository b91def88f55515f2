// Makes the graph manager known to the class registry. It lives apart from the filters' classes:
// a program keeps the graph manager and gets the filters from the media module, so that a module
// that cannot be loaded shows as a stage of the graph that fails, not as a graph that never was.

#include "platform/com/ComRuntime.h"
#include "platform/media/graph/FilterGraph.h"

namespace {

const ComClassRegistrar kGraphClass({
    {CLSID_FilterGraph, u"Filter Graph", GUID_NULL, CLSCTX_INPROC_SERVER, CreateFilterGraph},
});

}  // namespace
