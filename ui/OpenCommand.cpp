// The open command: the user chooses a file, the current objects go, and the file becomes a new
// image processor or, for the extension "avi" exactly, a new player whose filters are listed. A
// file given on the command line or dropped on the dialog takes the same road.

#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "imaging/ImageProcessor.h"
#include "ui/CurrentObjects.h"
#include "ui/FileKind.h"
#include "ui/ImageLabDlg.h"
#include "video/AviPlayer.h"

namespace {

const char* const kFilter = "image files (*.bmp; *.jpg) |*.bmp;*.jpg|AVI files (*.avi) |*.avi|All Files (*.*)|*.*||";
const char* const kErrorCaption = "Errore";

// Set while an open runs. A player shows its error boxes inside its construction; they have no
// owner, so the dialog stays usable and a second open (a click, a drop) could start inside the
// first one, which would leave an object behind the pointers' back. That second open is refused.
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

// Runs one open unless another is running; nothing it throws leaves the handler.
void RunOpen(const std::function<void()>& open)
{
    if (g_bOpenRunning) return;
    const OpenRunning running;
    try {
        open();
    } catch (const std::bad_alloc&) {
        TellUser("Memoria insufficiente per aprire il file.");
    } catch (const std::exception& error) {
        TellUser(std::string("Impossibile aprire il file: ") + error.what());
    }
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

// The file box takes only an existing file; a path from elsewhere gets the same rule, told in
// words, since no box is there to refuse it. Empty when the path names a file.
std::string WhyNotAFile(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return "File non trovato:\n" + path;
    if (std::filesystem::is_directory(status)) return "Non è un file:\n" + path;
    return {};
}

}  // namespace

void CImageLabDlg::OnBnClickedOpenImage()
{
    RunOpen([this] {
        CFileDialog dlg(TRUE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kFilter);
        dlg.GetOFN().lpstrTitle = "Open Image";
        if (dlg.DoModal() != IDOK) return;
        OpenChosenFile(dlg.GetPathName(), dlg.GetFileExt());
    });
}

void CImageLabDlg::OpenChosenFile(const CString& path, const CString& extension)
{
    ReleaseCurrentObjects();
    if (IsClipExtension(extension)) {
        OpenClip(path, m_listFilters);
    } else {
        OpenImage(path);
    }
}

void CImageLabDlg::OpenGivenFile(const CString& path)
{
    const std::string problem = WhyNotAFile(path.str());
    if (!problem.empty()) {
        TellUser(problem);
        return;
    }
    OpenChosenFile(path, ExtensionOf(path.str()));
}

LRESULT CImageLabDlg::OnOpenGivenFile(WPARAM, LPARAM)
{
    const CString path = m_strFileToOpen;
    m_strFileToOpen = CString();
    RunOpen([this, &path] {
        // A clip plays before this returns, and the dialog does not repaint meanwhile.
        UpdateWindow();
        OpenGivenFile(path);
    });
    if (m_afterGivenFile) {
        const std::function<void()> then = std::move(m_afterGivenFile);
        m_afterGivenFile = nullptr;
        then();
    }
    return 0;
}

void CImageLabDlg::OnDropFiles(HDROP hDropInfo)
{
    std::vector<CString> files;
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string path(DragQueryFile(hDropInfo, i, nullptr, 0), '\0');
        DragQueryFile(hDropInfo, i, path.data(), static_cast<UINT>(path.size() + 1));
        files.emplace_back(path);
    }
    DragFinish(hDropInfo);
    RunOpen([this, &files] {
        if (files.size() != 1) {
            TellUser("Si può aprire un solo file alla volta.");
            return;
        }
        OpenGivenFile(files.front());
    });
}
