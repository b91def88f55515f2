/*
 * Routes the dialog's messages to their handlers and draws the icon while the window is minimised.
 * The processing buttons hold no image of their own: they hand the shared processor pointer, which
 * the open command sets, to a common runner. A file given before the dialog starts is opened
 * through a posted message, after initialisation has finished.
 */
#include "ui/ImageLabDlg.h"

#include "imaging/ImageProcessor.h"
#include "ui/CurrentObjects.h"
#include "ui/IconPlacement.h"

BEGIN_MESSAGE_MAP(CImageLabDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_OPEN_IMAGE, &CImageLabDlg::OnBnClickedOpenImage)
    ON_BN_CLICKED(IDC_EROSION, &CImageLabDlg::OnBnClickedErosion)
    ON_BN_CLICKED(IDC_SCAN_WHITEN, &CImageLabDlg::OnBnClickedScanWhiten)
    ON_BN_CLICKED(IDC_EDGES, &CImageLabDlg::OnBnClickedEdges)
    ON_LBN_SELCHANGE(IDC_FILTER_LIST, &CImageLabDlg::OnLbnSelchangeFilterList)
    ON_MESSAGE(WM_OPEN_GIVEN_FILE, &CImageLabDlg::OnOpenGivenFile)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

CImageLabDlg::CImageLabDlg(CWnd* pParent) : CDialog(IDD_MAIN_DIALOG, pParent)
{
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
}

CImageLabDlg::~CImageLabDlg() = default;

void CImageLabDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILTER_LIST, m_listFilters);
}

BOOL CImageLabDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_listFilters to its control; the open
    // command can fill the list only after that.
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    DragAcceptFiles(TRUE);
    // Delivered by the modal loop, so the file opens in a dialog that is already on the screen.
    if (!m_strFileToOpen.IsEmpty()) PostMessage(WM_OPEN_GIVEN_FILE);
    return TRUE;
}

void CImageLabDlg::OnPaint()
{
    if (IsIconic()) {
        // Constructing the paint context validates the update region; without it WM_PAINT would
        // keep coming.
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        // A client area 100 wide and an icon 32 wide give (100 - 32 + 1) / 2 = 34 as the left
        // edge.
        dc.DrawIcon(CenteredIconOrigin(rect, cxIcon, cyIcon), m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CImageLabDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CImageLabDlg::OnBnClickedErosion()
{
    // The pointer is read at the click, and it is null before the first image and after a clip has
    // been opened.
    RunProcessingCommand(g_pProcessor, &ImageProcessor::Erode);
}

void CImageLabDlg::OnBnClickedScanWhiten()
{
    RunProcessingCommand(g_pProcessor, &ImageProcessor::ScanAndWhiten);
}

void CImageLabDlg::OnBnClickedEdges()
{
    RunProcessingCommand(g_pProcessor, &ImageProcessor::DetectEdges);
}

void CImageLabDlg::OnLbnSelchangeFilterList()
{
}
