/*
 * Describes the media module to the COM runtime, with its candidate paths, classes and renderer
 * category, so that the runtime can load it on demand.
 */
#include "platform/media/graph/MediaServer.h"

#include <mutex>
#include <string>

#include "platform/com/ComRuntime.h"
#include "platform/media/graph/MediaGraph.h"
#include "platform/win/ProgramLocation.h"

namespace {

void RegisterOnce()
{
    InprocServer server;
    server.candidates = ModuleCandidates(MORVANE_MEDIA_DIR, MORVANE_MEDIA_FILE);
    // What the module's registrar registers (platform/media/filters/MediaClasses.cpp).
    server.classes = {CLSID_AsyncReader, CLSID_AviSplitter, CLSID_AVIDec, CLSID_VideoRenderer};
    server.categories = {CLSID_VideoRendererCategory};
    CoRegisterInprocServer(std::move(server));
}

}  // namespace

void RegisterMediaServer()
{
    // Repeated or simultaneous calls register once; a caller that arrives during the registration
    // waits for it to finish.
    static std::once_flag registered;
    std::call_once(registered, RegisterOnce);
}
