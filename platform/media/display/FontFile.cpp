#include "platform/media/display/FontFile.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The file fontconfig matches to `name` (a fontconfig pattern), when it is a TrueType or OpenType
// file that can be read.
std::string Match(FcConfig* config, const char* name)
{
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(name)));
    if (!pattern) return {};
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || result != FcResultMatch || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        return {};
    }
    const std::string path(reinterpret_cast<const char*>(file));
    const bool scalable = path.size() > 4 && (path.compare(path.size() - 4, 4, ".ttf") == 0 || path.compare(path.size() - 4, 4, ".otf") == 0 ||
                                             path.compare(path.size() - 4, 4, ".ttc") == 0);
    return scalable && ::access(path.c_str(), R_OK) == 0 ? path : std::string();
}

}  // namespace

std::string SansSerifFontFile()
{
    // The process's configuration stays loaded: fontconfig keeps it until the process ends.
    FcConfig* config = FcConfigGetCurrent();
    if (!config) {
        // No configuration at all (a broken installation): Debian's own place for the font.
        const char* fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        return ::access(fallback, R_OK) == 0 ? fallback : std::string();
    }
    for (const char* name : {"DejaVu Sans:bold", "sans-serif:bold", "sans-serif"}) {
        std::string file = Match(config, name);
        if (!file.empty()) return file;
    }
    return {};
}
