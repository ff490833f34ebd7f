/*
 * Builds small form pieces and fills category choices from the tree parameter rows. CategoryNames
 * and FillCategoryTree put the same filter on those rows, one giving a flat list, the other a tree
 * whose shown path CategoryLeaf cuts down to its last name. EditValues runs the value editor and
 * leaves refilling the boxes to its caller.
 */
#include "finance/EditorParts.h"

#include "common/DialogContentValue.h"
#include "data/Catalogues.h"
#include "lists/DropTreeCombo.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidgetItem>

QWidget* FieldWith(QWidget* owner, std::initializer_list<QWidget*> parts)
{
    auto* box = new QWidget(owner);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget* part : parts) {
        row->addWidget(part, first ? 1 : 0);
        first = false;
    }
    return box;
}

QPushButton* DotsButton(QWidget* owner)
{
    auto* button = new QPushButton(QStringLiteral("..."), owner);
    button->setFixedWidth(32);
    return button;
}

QStringList CategoryNames(int treetype, const QString& dbname)
{
    QStringList names;
    for (const TreeParamInfo& row : LoadTreeParameters(treetype, dbname))
        if (row.dbname.compare(dbname, Qt::CaseInsensitive) == 0 && !row.parentname.trimmed().isEmpty())
            names << row.name;
    return names;
}

void FillNames(QComboBox* combo, const QStringList& names)
{
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void FillCategoryTree(CDropTreeCombo* tree, int treetype, const QString& dbname)
{
    tree->DeleteAllItems();
    for (const TreeParamInfo& row : LoadTreeParameters(treetype, dbname)) {
        if (row.dbname.compare(dbname, Qt::CaseInsensitive) != 0 || row.parentname.trimmed().isEmpty())
            continue;
        // Only items added so far can be found, so a value lands under its parent only when the
        // parent's row was loaded earlier.
        QTreeWidgetItem* parent = tree->FindItemByText(row.parentname.trimmed(), false);
        tree->AddItem(row.name, parent);
    }
}

QString CategoryLeaf(const CDropTreeCombo* tree)
{
    const QString text = tree->GetText();
    // For "A/B" the slash is at 1 and mid(2) gives "B"; a text without a slash is returned whole.
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

std::optional<CDialogContentValue*> EditValues(CDialogContentValue* dialog, const QString& dbname,
                                               int treetype, const QString& root)
{
    dialog->dbname = dbname;
    dialog->treetype = treetype;
    dialog->defaultRoot.name = root;
    dialog->defaultRoot.dbname = dbname;
    dialog->defaultRoot.treetype = treetype;
    if (ExecModal(dialog) != IDOK)
        return std::nullopt;
    // This is the caller's own pointer, so the result must not outlive the dialog it passed in.
    return dialog;
}
