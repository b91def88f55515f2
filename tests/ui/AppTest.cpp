// The application object's start-up: the platform prepared, the key named, the dialog run as the
// main window and then the end of the program.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "app/ImageLabApp.h"
#include "support/BuiltCodecsModule.h"
#include "tests/ui/DialogDriver.h"
#include "ui/ImageLabDlg.h"

namespace {

TEST(Application, RunsTheDialogAsMainWindowThenEnds)
{
    auto* app = static_cast<CImageLabApp*>(AfxGetApp());
    ASSERT_NE(app, nullptr);
    CWnd* mainWindowDuringRun = nullptr;
    QString title;
    QTimer::singleShot(0, [&] {
        mainWindowDuringRun = app->m_pMainWnd;
        auto* host = dynamic_cast<DialogHost*>(mainWindowDuringRun ? mainWindowDuringRun->GetWidget() : nullptr);
        ASSERT_NE(host, nullptr);
        title = host->windowTitle();
        Click(*host, IDOK);
    });
    EXPECT_EQ(app->InitInstance(), FALSE);
    EXPECT_NE(mainWindowDuringRun, nullptr);
    EXPECT_EQ(title, "Morvane");
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_STREQ(app->m_pszRegistryKey,
                 "Applicazioni locali generate tramite la Creazione guidata di applicazioni locali");
}

bool CodecModuleLoaded()
{
    void* module = dlopen(BuiltCodecsModulePath(), RTLD_NOW | RTLD_NOLOAD);
    if (module) dlclose(module);
    return module != nullptr;
}

// Loading takes the dynamic loader's lock, which the dialog's start needs for the libraries it
// loads: the image-codec module loads in the background once the dialog's loop runs, not before.
TEST(Application, TheCodecModuleLoadsOnceTheDialogsLoopRuns)
{
    auto* app = static_cast<CImageLabApp*>(AfxGetApp());
    ASSERT_FALSE(CodecModuleLoaded());
    bool loadedAtTheLoopsFirstTurn = true;
    bool loadedWhileTheDialogRuns = false;
    // Posted before the dialog starts, so it runs at the first turn of the dialog's loop.
    QTimer::singleShot(0, [&] {
        loadedAtTheLoopsFirstTurn = CodecModuleLoaded();
        QElapsedTimer waited;
        waited.start();
        while (!CodecModuleLoaded() && waited.elapsed() < 30000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        loadedWhileTheDialogRuns = CodecModuleLoaded();
        auto* host = dynamic_cast<DialogHost*>(app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr);
        ASSERT_NE(host, nullptr);
        Click(*host, IDOK);
    });
    EXPECT_EQ(app->InitInstance(), FALSE);
    EXPECT_FALSE(loadedAtTheLoopsFirstTurn);
    EXPECT_TRUE(loadedWhileTheDialogRuns);
}

TEST(Application, HelpCommandReachesThePlatformsHandler)
{
    EXPECT_TRUE(AfxGetApp()->OnCmdMsg(ID_HELP, 0));
    EXPECT_FALSE(AfxGetApp()->OnCmdMsg(IDC_PROCESS, 0));
}

TEST(Application, DialogRoutesOnlyItsOwnControls)
{
    CImageLabDlg dlg;
    // "Processa" has no handler at all; OK and Annulla reach the base dialog's map.
    EXPECT_FALSE(dlg.OnCmdMsg(IDC_PROCESS, BN_CLICKED));
    EXPECT_FALSE(dlg.OnCmdMsg(1001, BN_CLICKED));
    EXPECT_TRUE(dlg.OnCmdMsg(IDC_FILTER_LIST, LBN_SELCHANGE));
}

}  // namespace
