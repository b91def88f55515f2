/*
 * Binds a control member to the dialog's child widget with the given id, looking at direct
 * children only and taking the first match.
 */
#include "platform/mfc/DataExchange.h"

#include <QVariant>
#include <QWidget>

#include "platform/mfc/WidgetProperties.h"
#include "platform/mfc/Wnd.h"

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (!pDX || !pDX->m_pDlgWnd || rControl.GetSafeHwnd()) return;
    QWidget* dialog = pDX->m_pDlgWnd->GetWidget();
    if (!dialog) return;
    const auto children = dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const QVariant id = child->property(mfc::kIdProperty);
        // An unset property converts to 0, so without the validity check it would match id 0.
        if (id.isValid() && id.toInt() == nIDC) {
            rControl.Attach(mfc::HandleOf(child));
            return;
        }
    }
}
