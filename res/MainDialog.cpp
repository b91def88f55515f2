#include "res/MainDialog.h"

#include "platform/mfc/Dialog.h"
#include "platform/win/MessageBox.h"
#include "res/Resource.h"

namespace {

constexpr WORD kItalianItaly = 0x0410;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;        // 0x50010000
constexpr DWORD kDefaultButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;  // 0x50010001
constexpr DWORD kFilterList = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                              LBS_SORT | LBS_NOINTEGRALHEIGHT;  // 0x50A10103

static_assert(kButton == 0x50010000 && kDefaultButton == 0x50010001 && kFilterList == 0x50A10103);

// Template order is the tab order. There is no control 1001.
constexpr DialogItemDesc kItems[] = {
    {IDOK, "BUTTON", "OK", 263, 7, 50, 16, kDefaultButton, 0, 0},
    {IDCANCEL, "BUTTON", "Annulla", 263, 25, 50, 16, kButton, 0, 0},
    {IDC_OPEN_IMAGE, "BUTTON", "Apri Immagine", 7, 7, 58, 14, kButton, 0, 0},
    {IDC_EROSION, "BUTTON", "Erosione", 167, 7, 79, 15, kButton, 0, 0},
    {IDC_SCAN_WHITEN, "BUTTON", "Scanna e sbianca", 167, 26, 80, 14, kButton, 0, 0},
    {IDC_EDGES, "BUTTON", "Bordi", 167, 45, 81, 14, kButton, 0, 0},
    {IDC_FILTER_LIST, "LISTBOX", "", 7, 25, 154, 35, kFilterList, 0, 0},
    {IDC_PROCESS, "BUTTON", "Processa", 263, 45, 50, 14, kButton, 0, 0},
};

constexpr DWORD kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SHELLFONT;
static_assert(kDialogStyle == 0x90C70048);

constexpr DialogTemplateDesc kMainDialog = {
    IDD_MAIN_DIALOG, 0, 0, 320, 78, kDialogStyle, WS_EX_APPWINDOW, 0, "Morvane",
    {8, "MS Shell Dlg", 0, false, 1}, kItalianItaly, kItems, sizeof(kItems) / sizeof(kItems[0]),
};

// The template is part of the program's image, so the registration runs with the static
// initialisation of this file, before any dialog can ask for it.
const bool kRegistered = (AfxRegisterDialogTemplate(&kMainDialog), true);

}  // namespace

const DialogTemplateDesc& MainDialogTemplate()
{
    return kMainDialog;
}
