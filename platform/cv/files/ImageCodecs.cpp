#include "platform/cv/files/ImageCodecs.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/win/ProgramLocation.h"

namespace {

std::string& ModuleOverride()
{
    static std::string path;
    return path;
}

std::vector<std::string> CodecsModuleCandidates()
{
    if (!ModuleOverride().empty()) return {ModuleOverride()};
    return ModuleCandidates(MORVANE_CODECS_DIR, MORVANE_CODECS_FILE);
}

// The one reference the program holds, for the life of the process: the module stays loaded as
// long (the image-codec libraries it brings in are not made to be unloaded).
IImageCodecs* Codecs()
{
    static IImageCodecs* const codecs = [] {
        RegisterImageCodecsServer();
        // Callers come on threads of every kind (the GUI's, the image read ahead at start).
        const HRESULT initialised = CoInitialize(nullptr);
        IImageCodecs* made = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ImageCodecs, nullptr, CLSCTX_INPROC_SERVER, IID_IImageCodecs,
                                    reinterpret_cast<void**>(&made)))) {
            made = nullptr;
        }
        if (SUCCEEDED(initialised)) CoUninitialize();
        return made;
    }();
    return codecs;
}

IplImage* DecodeThroughCodecs(const char* path, int iscolor)
{
    return Codecs()->Decode(path, iscolor);
}

int EncodeThroughCodecs(const IplImage* image, const char* extension, EncodedBytesSink sink, void* context)
{
    return Codecs()->Encode(image, extension, sink, context);
}

}  // namespace

void RegisterImageCodecsServer()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        InprocServer server;
        server.candidates = CodecsModuleCandidates();
        // What the module's registrar registers (CodecsModule.cpp).
        server.classes = {CLSID_ImageCodecs};
        CoRegisterInprocServer(std::move(server));
    });
}

DecodeImageFn ImageDecoder()
{
    return Codecs() ? DecodeThroughCodecs : nullptr;
}

EncodeImageFn ImageEncoder()
{
    return Codecs() ? EncodeThroughCodecs : nullptr;
}

void UseImageCodecsModule(const std::string& path)
{
    ModuleOverride() = path;
}
