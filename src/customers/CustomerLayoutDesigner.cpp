/*
 * Fills the layout designer with the form's own widgets: default rectangles are computed from the
 * catalogue entries and then matched by id to freshly made controls.
 */
#include "customers/CustomerLayoutDesigner.h"

#include "common/LayoutRect.h"
#include "customers/CustomerFormFields.h"

#include <QSet>

CCustomerLayoutDesigner::CCustomerLayoutDesigner(std::vector<ColumnFieldInfo> fieldList, QWidget* parent)
    : CDialogCustomerPosSet(std::move(fieldList), parent)
{
}

void CCustomerLayoutDesigner::CreateTemplateControls()
{
    // A copy, because DefaultCustomerLayout overwrites the rectangles and those in fields are to
    // stay as they are.
    std::vector<ColumnFieldInfo> defaults = fields;
    const QSize size = DefaultCustomerLayout(defaults);
    QMap<int, QRect> rects;
    for (const ColumnFieldInfo& f : defaults) {
        if (f.contentId != 0)
            rects.insert(f.contentId, ToQRect(f.contentRect));
        if (f.labelId != 0)
            rects.insert(f.labelId, ToQRect(f.labelRect));
    }
    const QMap<int, QPointer<QWidget>> controls = CreateCustomerFormControls(this);
    for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
        QWidget* control = it.value().data();
        if (!rects.contains(it.key())) {
            // Deleting here leaves the iteration intact: the map entry stays and its QPointer
            // turns null.
            delete control; // a field the catalogue does not list takes no part
            continue;
        }
        control->setGeometry(rects.value(it.key()));
        control->show();
        RegisterControl(it.key(), control);
    }
    resize(size);
}
