#include "platform/mfc/ListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "platform/mfc/QtText.h"

namespace {

QListWidget* ListOf(const CWnd* wnd)
{
    return qobject_cast<QListWidget*>(wnd->GetWidget());
}

}  // namespace

int CompareListBoxText(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded : a.compare(b, Qt::CaseSensitive);
}

void CListBox::ResetContent()
{
    QListWidget* list = ListOf(this);
    if (!list) return;
    const QSignalBlocker quiet(list);
    list->clear();
}

int CListBox::AddString(LPCSTR text)
{
    QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    const QString entry = ToQString(text);
    int index = list->count();
    if (GetStyle() & LBS_SORT) {
        // After every entry that does not sort behind the new one, as the platform inserts.
        int low = 0;
        int high = list->count();
        while (low < high) {
            const int middle = (low + high) / 2;
            if (CompareListBoxText(list->item(middle)->text(), entry) <= 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        index = low;
    }
    auto* item = new QListWidgetItem(entry);
    // The control cuts an entry at its right edge (a clip's path often is longer); the whole text
    // stays readable under the pointer.
    item->setToolTip(entry);
    const QSignalBlocker quiet(list);
    list->insertItem(index, item);
    return index;
}

int CListBox::GetCount() const
{
    const QListWidget* list = ListOf(this);
    return list ? list->count() : LB_ERR;
}

int CListBox::GetText(int index, CString& text) const
{
    const QListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->count()) return LB_ERR;
    text = FromQString(list->item(index)->text());
    return text.GetLength();
}

int CListBox::GetCurSel() const
{
    const QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    const int row = list->currentRow();
    return row >= 0 && list->item(row)->isSelected() ? row : LB_ERR;
}
