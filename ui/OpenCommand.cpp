// The open command: the user chooses a file, the current objects go, and the file becomes a new
// image processor or, for the extension "avi" exactly, a new player whose filters are listed.

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "imaging/ImageProcessor.h"
#include "ui/CurrentObjects.h"
#include "ui/ImageLabDlg.h"
#include "video/AviPlayer.h"

namespace {

const char* const kFilter = "image files (*.bmp; *.jpg) |*.bmp;*.jpg|AVI files (*.avi) |*.avi|All Files (*.*)|*.*||";
const char* const kErrorCaption = "Errore";

// Set while an open command runs. A player shows its error boxes inside its construction; they
// have no owner, so the dialog stays usable and a second open could start inside the first one,
// which would leave an object behind the pointers' back. That second click is refused.
bool g_bOpenRunning = false;

class OpenRunning {
public:
    OpenRunning() { g_bOpenRunning = true; }
    ~OpenRunning() { g_bOpenRunning = false; }
    OpenRunning(const OpenRunning&) = delete;
    OpenRunning& operator=(const OpenRunning&) = delete;
};

void TellUser(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), kErrorCaption, MB_OK | MB_ICONINFORMATION);
}

// A still image; a file that yields no image is reported and leaves no processor.
void OpenImage(const CString& path)
{
    auto* processor = new ImageProcessor(path, true);
    if (!processor->HasImage()) {
        delete processor;
        TellUser("Impossibile leggere l'immagine:\n" + path.str());
        return;
    }
    g_pProcessor = processor;
}

void OpenClip(const CString& path, CListBox& list)
{
    g_pPlayer = new AviPlayer(path, true);
    const std::vector<CString> names = g_pPlayer->GetFilterNames();
    list.ResetContent();
    for (const CString& name : names) list.AddString(name);
}

}  // namespace

void CImageLabDlg::OnBnClickedOpenImage()
{
    if (g_bOpenRunning) return;
    const OpenRunning running;
    try {
        CFileDialog dlg(TRUE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kFilter);
        dlg.GetOFN().lpstrTitle = "Open Image";
        if (dlg.DoModal() != IDOK) return;

        const CString path = dlg.GetPathName();
        const CString extension = dlg.GetFileExt();
        ReleaseCurrentObjects();
        if (extension.Compare("avi") == 0) {
            OpenClip(path, m_listFilters);
        } else {
            OpenImage(path);
        }
    } catch (const std::bad_alloc&) {
        TellUser("Memoria insufficiente per aprire il file.");
    } catch (const std::exception& error) {
        TellUser(std::string("Impossibile aprire il file: ") + error.what());
    }
}
