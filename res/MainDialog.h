#pragma once
// The template of the main dialog, IDD_MAIN_DIALOG, registered with the dialog layer when the
// program starts.

#include "platform/mfc/DialogTemplate.h"

const DialogTemplateDesc& MainDialogTemplate();
