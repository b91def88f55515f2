#pragma once
// The dialog layer in one include, for the program's user-interface code.

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DropFiles.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/ListBox.h"
#include "platform/mfc/PaintDC.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/MessageBox.h"
