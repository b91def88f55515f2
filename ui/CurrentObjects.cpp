/*
 * Holds the current processor and player in two globals and deletes them, optionally with the
 * windows.
 */
#include "ui/CurrentObjects.h"

#include "imaging/ImageProcessor.h"
#include "platform/cv/windows/NamedWindows.h"
#include "video/AviPlayer.h"

ImageProcessor* g_pProcessor = nullptr;
AviPlayer* g_pPlayer = nullptr;

void ReleaseCurrentObjects()
{
    // Cleared before the delete, so a destructor reading the global finds null; repeated calls do
    // nothing.
    ImageProcessor* processor = g_pProcessor;
    g_pProcessor = nullptr;
    delete processor;
    AviPlayer* player = g_pPlayer;
    g_pPlayer = nullptr;
    delete player;
}

void ReleaseEverythingShown()
{
    ReleaseCurrentObjects();
    cvDestroyAllWindows();
}
