#pragma once
// Identifiers of the program's resources and of the main dialog's controls.

#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_OPEN_IMAGE 1000
#define IDC_EROSION 1002
#define IDC_SCAN_WHITEN 1003
#define IDC_EDGES 1004
#define IDC_FILTER_LIST 1005
#define IDC_PROCESS 1006
