// Prints the main dialog's template as the program holds it, so the end-to-end scripts find the
// dialog's controls where the program puts them, whatever the template says today. One line per
// control after the dialog's own, in dialog units, tab-separated:
//   dialog <cx> <cy> <caption>
//   control <id> <x> <y> <cx> <cy> <text>

#include <cstdio>

#include "res/MainDialog.h"

int main()
{
    const DialogTemplateDesc& dialog = MainDialogTemplate();
    std::printf("dialog\t%d\t%d\t%s\n", dialog.cx, dialog.cy, dialog.lpszCaption);
    for (std::size_t i = 0; i < dialog.nItems; ++i) {
        const DialogItemDesc& item = dialog.pItems[i];
        std::printf("control\t%u\t%d\t%d\t%d\t%d\t%s\n", item.nID, item.x, item.y, item.cx, item.cy,
                    item.lpszText ? item.lpszText : "");
    }
    return std::ferror(stdout) ? 1 : 0;
}
