#pragma once
// Files dropped from a file manager. A window that accepts drops (CWnd::DragAcceptFiles) takes a
// drag of local files only, as copies (a file manager offering to move must never delete the file
// it dropped), and gets the files as WM_DROPFILES once the drop has ended, so the drag source never
// waits for what the program does with them. The message's first parameter is an HDROP that the
// receiver reads with DragQueryFile and releases with DragFinish.

#include <vector>

#include "platform/mfc/MfcTypes.h"
#include "platform/win/CString.h"

class QMimeData;
class QWidget;

// With `iFile` 0xFFFFFFFF: the number of files. With a null `lpszFile`: the length of file
// `iFile`'s path in bytes, without the terminating NUL. Otherwise copies that path into `lpszFile`
// (at most `cch` - 1 bytes, always NUL-terminated) and returns the bytes copied. 0 for a bad index
// or handle.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
// Releases the drop's handle.
void DragFinish(HDROP hDrop);

namespace mfc {

// The local files of a drag, as paths in the locale's bytes; empty when the drag holds anything
// else (a web address, text) or nothing, since WM_DROPFILES can carry only files.
std::vector<CString> LocalFilesOf(const QMimeData* data);
// A handle holding `files`, as WM_DROPFILES hands it over.
HDROP NewDrop(std::vector<CString> files);
// Makes `widget` take drags of local files and post WM_DROPFILES to its window (true), or refuse
// them (false).
void AcceptFileDrops(QWidget* widget, bool accept);

}  // namespace mfc
