// The settings commands of the customer editor: column settings, layout designer and the value
// lists of the choice fields.
#include "common/CategoryNavigation.h"
#include "common/DialogColumn.h"
#include "common/DialogContentValue.h"
#include "customers/CustomerEdit.h"
#include "customers/CustomerEditRules.h"
#include "customers/CustomerFormFields.h"
#include "customers/CustomerLayoutDesigner.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "lists/DropTreeCombo.h"
#include "platform/Dialogs.h"

#include <QComboBox>

void CCustomerEdit::OnColumnSettings()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能添加自定义列"));
        return;
    }
    CDialogColumn dialog(this);
    dialog.columnInfos = CDialogColumn::BuildColumnInfos(0);
    dialog.hintText = CDialogColumn::HintFor(0);
    dialog.treetype = 0;
    for (const ColumnFieldInfo& f : m_form.entries) {
        if (f.id == 0)
            continue;
        ColumnFieldInfo row;
        row.id = f.id;
        row.isshow = f.isshow;
        row.origcolumnname = f.origcolumnname;
        row.caption = f.caption;
        row.dbname = f.dbname;
        row.columntype = f.columntype;
        row.isuniq = f.isuniq;
        row.isforce = f.isforce;
        dialog.fieldRecords.push_back(row);
    }
    dialog.OnInitDialog();
    // Cancel changes nothing: neither the catalogue nor the values of a choice field.
    if (ExecModal(&dialog) != IDOK)
        return;

    // The catalogue as stored: the form keeps it when the new one cannot be stored.
    const std::vector<ColumnFieldInfo> stored = m_form.entries;
    QStringList cleared;
    for (const ColumnFieldInfo& row : dialog.fieldRecords) {
        ColumnFieldInfo* f = FieldEntry(row.dbname);
        if (!f)
            continue;
        // Hiding a choice field deletes its values: only when it was shown until now.
        if (f->columntype == 1 && f->isshow == 1 && row.isshow != 1)
            cleared << f->dbname;
        f->isshow = row.isshow;
        f->isforce = row.isforce;
        f->isuniq = row.isuniq;
        f->caption = row.caption;
    }
    m_form.FollowShownFlags();
    if (!SaveColumnCatalogue(cleared)) {
        m_form.entries = stored;
        return;
    }

    // A field shown for the first time takes its place in the grid (unless the layout file
    // places it) and lists its values at once.
    const QRect frame = geometry();
    CaptureDefaultLayout();
    LoadLayoutFromIni();
    ApplyLayout();
    setGeometry(frame);
    LayoutFrame();
    FillChoiceLists();
    if (ICategoryNavigation* navigation = CategoryNavigation())
        navigation->CustomerColumnsChanged();
    Q_EMIT columnCatalogueChanged();
}

bool CCustomerEdit::SaveColumnCatalogue(const QStringList& clearedChoices)
{
    // A hidden field keeps the caption it has stored.
    std::vector<ColumnFieldInfo> rows = m_form.entries;
    for (ColumnFieldInfo& f : rows)
        if (f.id != 0 && f.isshow != 1 && m_storedCaptions.contains(f.id))
            f.caption = m_storedCaptions.value(f.id);
    if (!SaveCustomerColumnCatalogue(rows, clearedChoices)) {
        ShowMessage(QStringLiteral("保存客户列设置失败"));
        return false;
    }
    for (const ColumnFieldInfo& f : rows)
        if (f.id != 0)
            m_storedCaptions.insert(f.id, f.caption);
    return true;
}

void CCustomerEdit::OnLayoutDesign()
{
    m_form
        .RunDesigner<CCustomerLayoutDesigner>(); // whatever it returns, the layout file holds the layout now
    CaptureDefaultLayout();
    windowRect = geometry();
    LoadLayoutFromIni();
    MoveToWindowRect();
    ApplyLayout();
    LayoutFrame();
}

void CCustomerEdit::OnEditFieldValues(int command)
{
    m_form.EditValues(command, 0);
}

void CCustomerEdit::OnEditAreaValues()
{
    CDialogContentValue dialog(this);
    dialog.dbname = QStringLiteral("area");
    dialog.treetype = 0;
    dialog.OnInitDialog();
    const int result = ExecModal(&dialog);
    FillAreaTree(true);
    if (result != IDOK)
        return;
    // The editor's path starts below the root, which the tree does not list.
    QString path = dialog.chosenPath;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    AreaTree()->SelectPath(path);
}
