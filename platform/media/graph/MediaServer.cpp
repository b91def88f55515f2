#include "platform/media/graph/MediaServer.h"

#include <QCoreApplication>
#include <QTimer>

#include <mutex>
#include <string>

#include "platform/com/ComRuntime.h"
#include "platform/media/graph/MediaGraph.h"
#include "platform/win/ProgramLocation.h"

namespace {

void RegisterMediaServer()
{
    InprocServer server;
    const std::string directory = ExecutableDirectory();
    if (!directory.empty()) {
        server.candidates = {directory + "/" MORVANE_MEDIA_FILE, directory + "/" MORVANE_MEDIA_DIR "/" MORVANE_MEDIA_FILE};
    }
    // What the module's registrar registers (platform/media/MediaClasses.cpp).
    server.classes = {CLSID_AsyncReader, CLSID_AviSplitter, CLSID_AVIDec, CLSID_VideoRenderer};
    server.categories = {CLSID_VideoRendererCategory};
    CoRegisterInprocServer(std::move(server));
}

}  // namespace

void StartLoadingMediaServer()
{
    static std::once_flag registered;
    std::call_once(registered, RegisterMediaServer);
    // Loading holds the dynamic loader's lock throughout; begun before the event loop runs, it
    // would hold up the libraries that showing the dialog loads.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QTimer::singleShot(0, application, [] { CoStartLoadingInprocServers(); });
    } else {
        CoStartLoadingInprocServers();
    }
}
