/*
 * Runs a modal file box and keeps the path chosen in it. The constructor fills the m_ofn record,
 * which callers may change through GetOFN until DoModal translates it into FileBoxSettings.
 * GetFileName and GetFileExt derive their results from the stored path, which a cancelled box
 * leaves as it was.
 */
#include "platform/mfc/FileDialog.h"

#include <QFileInfo>

#include "platform/mfc/FileBox.h"
#include "platform/mfc/QtText.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/MessageBox.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt),
      m_strFileName(lpszFileName),
      m_strFilter(lpszFilter),
      m_pParentWnd(pParentWnd)
{
    // The record points into the CString members, so the caller's buffers need not outlive the
    // constructor. Null stays null, which keeps "not given" apart from empty text.
    m_ofn.lpstrFilter = lpszFilter ? m_strFilter.GetString() : nullptr;
    m_ofn.lpstrDefExt = lpszDefExt ? m_strDefExt.GetString() : nullptr;
    m_ofn.Flags = dwFlags;
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
}

INT_PTR CFileDialog::DoModal()
{
    FileBoxSettings settings;
    settings.open = m_bOpenFileDialog != FALSE;
    settings.title = m_ofn.lpstrTitle ? ToQString(m_ofn.lpstrTitle)
                                      : (settings.open ? QStringLiteral("Apri") : QStringLiteral("Salva con nome"));
    settings.choices = ParseFileFilter(ToQString(m_ofn.lpstrFilter));
    // From 1-based to 0-based: 2 becomes 1, while both 0 and 1 select the first choice.
    settings.initialChoice = m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0;
    settings.defaultExtension = ToQString(m_ofn.lpstrDefExt);
    settings.initialName = ToQString(m_strFileName);
    settings.initialDirectory = ToQString(m_ofn.lpstrInitialDir);
    settings.fileMustExist = (m_ofn.Flags & OFN_FILEMUSTEXIST) != 0;
    // A file that must exist needs an existing folder, so either flag turns the folder check on.
    settings.pathMustExist = (m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;

    // Without an owner of its own, the box belongs to the main window and keeps it disabled.
    CWnd* owner = m_pParentWnd ? m_pParentWnd : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    QWidget* ownerWidget = owner ? owner->GetWidget() : nullptr;
    FileBox box(ownerWidget, std::move(settings));
    box.setWindowModality(ownerWidget ? Qt::WindowModal : Qt::ApplicationModal);
    BindWidget(&box);
    const int result = box.exec();
    // The box is a local object, so it is unbound before it goes out of scope.
    BindWidget(nullptr);
    if (result != QDialog::Accepted || box.ChosenPath().isEmpty()) return IDCANCEL;
    m_strPathName = FromQString(box.ChosenPath());
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    return FromQString(QFileInfo(ToQString(m_strPathName)).fileName());
}

CString CFileDialog::GetFileExt() const
{
    return FromQString(FileExtensionOf(ToQString(m_strPathName)));
}
