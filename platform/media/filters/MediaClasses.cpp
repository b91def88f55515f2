// Makes the filters of the media layer known to the class registry. The runtime knows none of them
// itself, so the media layer depends on it and not the other way round. The graph manager has a
// registrar of its own (GraphClass.cpp). FFmpeg's log is routed here too, before any filter
// exists: this file's registration is what runs when the module is loaded.

#include "platform/com/ComRuntime.h"
#include "platform/media/decoding/LibavLog.h"
#include "platform/media/filters/AviDecompressor.h"
#include "platform/media/filters/AviSplitter.h"
#include "platform/media/filters/FileSource.h"
#include "platform/media/filters/VideoRenderer.h"

namespace {

[[maybe_unused]] const bool kLogRouted = [] {
    RouteLibavLog();
    return true;
}();

constexpr DWORD kInproc = CLSCTX_INPROC_SERVER;

const ComClassRegistrar kMediaClasses({
    {CLSID_AsyncReader, u"File Source (Async.)", GUID_NULL, kInproc, CreateFileSource},
    {CLSID_AviSplitter, u"AVI Splitter", GUID_NULL, kInproc, CreateAviSplitter},
    {CLSID_AVIDec, u"AVI Decompressor", GUID_NULL, kInproc, CreateAviDecompressor},
    {CLSID_VideoRenderer, u"Video Renderer", CLSID_VideoRendererCategory, kInproc, CreateVideoRenderer},
});

}  // namespace
