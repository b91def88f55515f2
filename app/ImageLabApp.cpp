#include "app/ImageLabApp.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/com/ComRuntime.h"
#include "platform/cv/calls/ImageAhead.h"
#include "platform/cv/files/ImageCodecs.h"
#include "platform/cv/calls/LoadImage.h"
#include "platform/media/graph/MediaServer.h"
#include "res/VersionInfo.h"
#include "ui/CurrentObjects.h"
#include "ui/FileKind.h"
#include "ui/ImageLabDlg.h"

namespace {

// Posted to the application's thread as the dialog starts; apart from the dialog's own messages.
constexpr UINT WM_LOAD_MODULES = WM_APP + 2;

// The file given on the command line, made absolute; empty when none was.
std::string g_fileToOpen;

const char* const kHelp =
    "Try erosion, whitening of green-dominant pixels and an edge map on still images, and play\n"
    "AVI clips through a media graph whose filters are then listed.\n"
    "\n"
    "FILE is opened once the window is shown, as if it had been chosen with \"Apri Immagine\":\n"
    "a name ending in \".avi\" is played, any other file is loaded as an image.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

const char* ProductVersion()
{
    for (const VersionStringEntry& entry : version_block::kStrings) {
        if (std::string(entry.key) == "ProductVersion") return entry.value;
    }
    return "";
}

// Status 0 only when the text reached its reader (a full disk or a closed pipe is a failure).
int PrintToStdout(const std::string& text)
{
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CImageLabApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
    ON_THREAD_MESSAGE(WM_LOAD_MODULES, &CImageLabApp::OnLoadModules)
END_MESSAGE_MAP()

CImageLabApp::CImageLabApp() : CWinApp(nullptr)
{
}

CImageLabApp::~CImageLabApp() = default;

BOOL CImageLabApp::PreInitInstance(int argc, char** argv, int* pExitCode)
{
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        *pExitCode = PrintToStdout(std::string(kUsage) + "\n" + kHelp);
        return FALSE;
    case CommandLine::Action::Version:
        *pExitCode = PrintToStdout(std::string("morvane ") + ProductVersion() + "\n");
        return FALSE;
    case CommandLine::Action::Misuse:
        std::fprintf(stderr, "morvane: %s; %s\n", line.problem.c_str(), kUsage);
        *pExitCode = 2;
        return FALSE;
    case CommandLine::Action::Run:
        break;
    }
    if (!line.file.empty()) {
        g_fileToOpen = AbsolutePathOf(line.file);
        // An image is decoded while the dialog starts, on the other core; a clip is not an image.
        if (!IsClipPath(g_fileToOpen)) StartLoadingImageAhead(g_fileToOpen, CV_LOAD_IMAGE_COLOR);
    }
    return TRUE;
}

void CImageLabApp::OnLoadModules(WPARAM turns, LPARAM)
{
    // Each turn goes once more to the back of the queue, behind what was posted meanwhile.
    if (turns > 0 && PostThreadMessage(WM_LOAD_MODULES, turns - 1, 0)) return;
    // Both modules load on a thread of their own. Loading holds the dynamic loader's lock
    // throughout, so it starts only now that the loop runs and the first window's libraries are in.
    RegisterImageCodecsServer();
    RegisterMediaServer();
    CoStartLoadingInprocServers();
}

BOOL CImageLabApp::InitInstance()
{
    InitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(kRegistryKey);
    // A clip opened before the media module has loaded loads it there and then.
    RegisterMediaServer();
    // The image decoders and the media layer are loaded while the user looks at the dialog, not
    // before it appears: loading holds the dynamic loader's lock, which showing the dialog needs
    // for the libraries it loads. A file given on the command line opens first: loading the
    // modules beside its opening and first paint delayed the picture by about a third (a JPEG needs
    // no module; any other file loads the one it needs there and then). So they load once that
    // opening is over, one turn of the queue later: behind the paint the opening asks for. Turns
    // of the queue counted from here are not enough: the opening waits for the dialog to be on the
    // screen (UpdateWindow) and runs the queue meanwhile, and in one start in four to ten the
    // modules then loaded while the photo decoded ahead was still awaited, beside its decoding on
    // the second core. Without an event loop there is nothing to wait for.
    const auto loadModules = [this](WPARAM turns) {
        if (!PostThreadMessage(WM_LOAD_MODULES, turns, 0)) OnLoadModules(0, 0);
    };
    if (g_fileToOpen.empty()) loadModules(0);

    {
        CImageLabDlg dlg;
        if (!g_fileToOpen.empty()) dlg.OpenOnceShown(CString(g_fileToOpen), [&loadModules] { loadModules(1); });
        m_pMainWnd = &dlg;
        dlg.DoModal();
    }
    // What the last commands left current goes with the dialog, while the window system is still
    // there to take the image and video windows down in order.
    ReleaseEverythingShown();
    return FALSE;
}
