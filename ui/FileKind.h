#pragma once
// Which road a chosen file takes: a clip is a file whose extension is exactly "avi" (the case
// counts, as the file box gives it); everything else is opened as a still image.

#include <string>

#include "platform/win/CString.h"

// The text after the last period of the file's name, empty when there is none: what the file box
// gives as the chosen file's extension.
CString ExtensionOf(const std::string& path);

bool IsClipExtension(const CString& extension);

// The same rule for a path that came without a file box (command line, dropped file).
bool IsClipPath(const std::string& path);
