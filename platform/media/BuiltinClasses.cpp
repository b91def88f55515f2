// The classes this layer implements, as the class registry starts out.

#include "platform/com/ComRuntime.h"
#include "platform/media/AviDecompressor.h"
#include "platform/media/AviSplitter.h"
#include "platform/media/FileSource.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/VideoRenderer.h"

// Each row ties a class id to the function that creates its objects; only the video renderer names
// a category, the others leave GUID_NULL. The list is built anew on each call, so changing one
// result leaves later ones as they were.
std::vector<ClassEntry> BuiltinClasses()
{
    constexpr DWORD inproc = CLSCTX_INPROC_SERVER;
    return {
        {CLSID_FilterGraph, u"Filter Graph", GUID_NULL, inproc, CreateFilterGraph},
        {CLSID_AsyncReader, u"File Source (Async.)", GUID_NULL, inproc, CreateFileSource},
        {CLSID_AviSplitter, u"AVI Splitter", GUID_NULL, inproc, CreateAviSplitter},
        {CLSID_AVIDec, u"AVI Decompressor", GUID_NULL, inproc, CreateAviDecompressor},
        {CLSID_VideoRenderer, u"Video Renderer", CLSID_VideoRendererCategory, inproc, CreateVideoRenderer},
    };
}
