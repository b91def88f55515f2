/*
 * Tells clips from still images by a path's extension alone, without opening the file.
 */
#include "ui/FileKind.h"

CString ExtensionOf(const std::string& path)
{
    // With no slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t period = name.find_last_of('.');
    return CString(period == std::string::npos ? std::string() : name.substr(period + 1));
}

bool IsClipExtension(const CString& extension)
{
    return extension.Compare("avi") == 0;
}

bool IsClipPath(const std::string& path)
{
    return IsClipExtension(ExtensionOf(path));
}
