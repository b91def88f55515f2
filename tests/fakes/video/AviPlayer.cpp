/*
 * The constructor settles the whole filter list, and GetFilterNames hands out copies of it.
 */
#include "video/AviPlayer.h"

#include <fstream>

#include "platform/win/MessageBox.h"

AviPlayer::AviPlayer(CString path, bool)
{
    m_names.push_back(path);
    std::ifstream in(path.str(), std::ios::binary);
    // Zeroed, so a file that cannot be opened or is too short fails the comparison below.
    char riff[4] = {};
    in.read(riff, 4);
    if (std::string(riff, 4) != "RIFF") {
        MessageBoxA(nullptr, "Cannot add the AVI splitter", "Error", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_names.push_back("Splitter");
    m_names.push_back("Decoder");
    m_names.push_back("Video Renderer");
}

AviPlayer::~AviPlayer() = default;

std::vector<CString> AviPlayer::GetFilterNames()
{
    return m_names;
}
