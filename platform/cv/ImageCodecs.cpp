#include "platform/cv/ImageCodecs.h"

#include <dlfcn.h>

#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/cv/CodecsModuleEntry.h"
#include "platform/win/ProgramLocation.h"

// The program calls what the module defines.
static_assert(std::is_same_v<DecodeImageFn, decltype(&morvane_decode_image_v1)>);
static_assert(std::is_same_v<EncodeImageFn, decltype(&morvane_encode_image_v1)>);

namespace {

std::string& ModuleOverride()
{
    static std::string path;
    return path;
}

std::vector<std::string> ProgramModuleCandidates()
{
    if (!ModuleOverride().empty()) return {ModuleOverride()};
    const std::string directory = ExecutableDirectory();
    if (directory.empty()) return {};
    return {directory + "/" MORVANE_CODECS_FILE, directory + "/" MORVANE_CODECS_DIR "/" MORVANE_CODECS_FILE};
}

ImageCodecsModule& ProgramModule()
{
    static ImageCodecsModule module(ProgramModuleCandidates());
    return module;
}

}  // namespace

ImageCodecsModule::ImageCodecsModule(std::vector<std::string> candidates) : m_candidates(std::move(candidates))
{
}

ImageCodecsModule::~ImageCodecsModule()
{
    // A load still running when the process ends must not meet the libraries going away.
    if (m_loader.joinable()) m_loader.join();
}

DecodeImageFn ImageCodecsModule::Decoder()
{
    std::call_once(m_loaded, [this] { Load(); });
    return m_decoder;
}

EncodeImageFn ImageCodecsModule::Encoder()
{
    std::call_once(m_loaded, [this] { Load(); });
    return m_encoder;
}

void ImageCodecsModule::StartLoading()
{
    std::call_once(m_started, [this] {
        try {
            m_loader = std::thread([this] { Decoder(); });
        } catch (const std::system_error&) {
            // No thread to spare: the first image loads the module instead.
        }
    });
}

void ImageCodecsModule::Load()
{
    for (const std::string& path : m_candidates) {
        // The module stays loaded for the rest of the process: the image-codec libraries it brings
        // in are not made to be unloaded.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        auto decode = reinterpret_cast<DecodeImageFn>(::dlsym(module, kCodecsModuleEntry));
        auto encode = reinterpret_cast<EncodeImageFn>(::dlsym(module, kCodecsModuleEncodeEntry));
        if (decode && encode) {
            m_decoder = decode;
            m_encoder = encode;
            return;
        }
        // Another build's module, or no module at all.
        ::dlclose(module);
    }
}

DecodeImageFn ImageDecoder()
{
    return ProgramModule().Decoder();
}

EncodeImageFn ImageEncoder()
{
    return ProgramModule().Encoder();
}

void StartLoadingImageDecoder()
{
    ProgramModule().StartLoading();
}

void UseImageCodecsModule(const std::string& path)
{
    ModuleOverride() = path;
}
