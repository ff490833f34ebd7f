#include "common/DialogColumn.h"

#include "common/DialogContactRecordAssCustomer.h"
#include "common/DialogContentValue.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const char* const kCheckFields[] = {"used", "forcefill", "allowmult", "instoragefill"};

QString TypeText(int columntype)
{
    switch (columntype) {
    case 1:
        return QStringLiteral("选择框");
    case 2:
        return QStringLiteral("时间");
    default:
        return QStringLiteral("字符");
    }
}
} // namespace

CDialogColumn::CDialogColumn(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列字段设置"));
    resize(900, 500);
    auto* layout = new QVBoxLayout(this);
    hintLabel = new QLabel(this);
    hintLabel->setWordWrap(true);
    layout->addWidget(hintLabel);
    fieldList = new QTreeWidget(this);
    fieldList->setRootIsDecorated(false);
    fieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(fieldList);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &CDialogColumn::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // only the display name is edited in place; the check boxes tick where their column allows
    connect(fieldList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == ColumnOf(QStringLiteral("showname")) && IsEditable(column))
            fieldList->editItem(item, column);
    });
}

std::vector<ReportColumnInfo> CDialogColumn::BuildColumnInfos(int kind)
{
    struct Def
    {
        const char* field;
        const char16_t* caption;
        int width;
        int editable;
    };
    const Def defs[] = {
        {"used", u"启用", 100, 1},
        {"columnname", u"列名称", 100, 0},
        {"showname", u"显示名称(可自行更改)", 200, 1},
        {"coltype", u"字段类型", 100, 0},
        {"forcefill", u"必须录入", 100, 1},
        {"allowmult", u"不允许重复", 100, 1},
        {"instoragefill", u"入库录入", 100, 1},
        {"asscustomer", u"对应客户列", 100, 0},
    };
    std::vector<ReportColumnInfo> infos;
    const int count = kind == 0 ? 6 : 8; // the customer fields use the first six only
    for (int i = 0; i < count; ++i) {
        ReportColumnInfo c;
        c.fieldName = QString::fromLatin1(defs[i].field);
        c.caption = QString::fromUtf16(defs[i].caption);
        c.width = defs[i].width;
        c.itemIndex = i;
        c.columnType = defs[i].editable;
        infos.push_back(c);
    }
    if (kind == 9) {
        infos[7].caption = QStringLiteral("关联客户");
        infos[7].shown = 0;
    } else if (kind == 10 || kind == 11) {
        infos[6].shown = 0;
    }
    return infos;
}

QString CDialogColumn::HintFor(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("客户列设置");
    case 9:
        return QStringLiteral("产品列设置，若需要开启序列号管理，多规格管理，请把对应列的“入库录入”打钩");
    default:
        return QStringLiteral("联系记录列设置");
    }
}

void CDialogColumn::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

int CDialogColumn::ColumnOf(const QString& fieldName) const
{
    for (size_t i = 0; i < columnInfos.size(); ++i)
        if (columnInfos[i].fieldName == fieldName)
            return static_cast<int>(i);
    return -1;
}

bool CDialogColumn::IsEditable(int column) const
{
    return column >= 0 && column < static_cast<int>(columnInfos.size()) &&
           columnInfos[static_cast<size_t>(column)].columnType == 1;
}

void CDialogColumn::FillRow(QTreeWidgetItem* item, const ColumnFieldInfo& f)
{
    const auto setCheck = [&](const char* field, int value) {
        const int col = ColumnOf(QString::fromLatin1(field));
        if (col >= 0)
            item->setCheckState(col, value ? Qt::Checked : Qt::Unchecked);
    };
    const auto setText = [&](const char* field, const QString& text) {
        const int col = ColumnOf(QString::fromLatin1(field));
        if (col >= 0)
            item->setText(col, text);
    };
    setCheck("used", f.isshow);
    setText("columnname", f.origcolumnname);
    setText("showname", f.caption);
    setText("coltype", TypeText(f.columntype));
    setCheck("forcefill", f.isforce);
    setCheck("allowmult", f.isuniq);
    setCheck("instoragefill", f.instoragefill);
    setText("asscustomer", f.asscustomer);
}

void CDialogColumn::OnInitDialog()
{
    m_initialised = true;
    hintLabel->setText(hintText);
    fieldList->clear();
    fieldList->setColumnCount(static_cast<int>(columnInfos.size()));
    QStringList captions;
    for (const ReportColumnInfo& c : columnInfos)
        captions << c.caption;
    fieldList->setHeaderLabels(captions);
    for (size_t i = 0; i < columnInfos.size(); ++i) {
        fieldList->setColumnWidth(static_cast<int>(i), columnInfos[i].width);
        fieldList->setColumnHidden(static_cast<int>(i), columnInfos[i].shown == 0);
    }
    m_rows = fieldRecords;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        auto* item = new QTreeWidgetItem(fieldList);
        Qt::ItemFlags flags = item->flags();
        for (const char* field : kCheckFields)
            if (IsEditable(ColumnOf(QString::fromLatin1(field))))
                flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags | Qt::ItemIsEditable);
        FillRow(item, m_rows[r]);
        const ColumnFieldInfo& f = m_rows[r];
        // the "..." buttons: value lists of choice fields, the associated customer column
        const auto addButton = [&](const char* field) {
            const int col = ColumnOf(QString::fromLatin1(field));
            if (col < 0)
                return;
            auto* button = new QPushButton(QStringLiteral("..."), fieldList);
            button->setFixedWidth(24);
            const QString name = QString::fromLatin1(field);
            connect(button, &QPushButton::clicked, this,
                    [this, item, name] { OnInplaceButton(fieldList->indexOfTopLevelItem(item), name); });
            auto* cell = new QWidget(fieldList);
            auto* row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            row->addStretch();
            row->addWidget(button);
            fieldList->setItemWidget(item, col, cell);
        };
        if (f.columntype == 1)
            addButton("coltype");
        addButton("asscustomer");
    }
}

ColumnFieldInfo CDialogColumn::RowRecord(int row) const
{
    ColumnFieldInfo f = m_rows.at(static_cast<size_t>(row));
    const QTreeWidgetItem* item = fieldList->topLevelItem(row);
    const auto check = [&](const char* field, int current) {
        const int col = ColumnOf(QString::fromLatin1(field));
        return col < 0 ? current : (item->checkState(col) == Qt::Checked ? 1 : 0);
    };
    const int nameCol = ColumnOf(QStringLiteral("showname"));
    f.isshow = check("used", f.isshow);
    if (nameCol >= 0)
        f.caption = item->text(nameCol);
    f.isforce = check("forcefill", f.isforce);
    f.isuniq = check("allowmult", f.isuniq);
    f.instoragefill = check("instoragefill", f.instoragefill);
    return f;
}

void CDialogColumn::OnInplaceButton(int row, const QString& fieldName)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    QTreeWidgetItem* item = fieldList->topLevelItem(row);
    ColumnFieldInfo current = RowRecord(row);
    if (fieldName == QLatin1String("asscustomer")) {
        CDialogContactRecordAssCustomer dlg(this);
        dlg.dbName = current.assdbcustomer;
        dlg.OnInitDialog();
        if (ExecModal(&dlg) != IDOK)
            return;
        ColumnFieldInfo& stored = m_rows[static_cast<size_t>(row)];
        stored.assdbcustomer = dlg.dbName;
        stored.asscustomer = dlg.caption;
        const int col = ColumnOf(QStringLiteral("asscustomer"));
        if (col >= 0)
            item->setText(col, dlg.caption);
        return;
    }
    if (fieldName != QLatin1String("coltype") || current.columntype != 1)
        return;
    if (!current.isshow) {
        ShowMessage(QStringLiteral("请先启用"));
        return;
    }
    CDialogContentValue values(this);
    values.dbname = current.dbname;
    values.treetype = treetype;
    values.defaultRoot.name = current.caption;
    values.defaultRoot.dbname = current.dbname;
    values.defaultRoot.treetype = treetype;
    values.OnInitDialog();
    ExecModal(&values);
}

void CDialogColumn::OnOK()
{
    for (int r = 0; r < fieldList->topLevelItemCount() && r < static_cast<int>(m_rows.size()); ++r) {
        const ColumnFieldInfo row = RowRecord(r);
        for (ColumnFieldInfo& f : fieldRecords) {
            if (f.id != row.id)
                continue; // rows land on their record by id, whatever their order
            f.isshow = row.isshow;
            f.caption = row.caption;
            f.isuniq = row.isuniq;
            f.isforce = row.isforce;
            f.asscustomer = row.asscustomer;
            f.assdbcustomer = row.assdbcustomer;
            f.instoragefill = row.instoragefill;
            break;
        }
    }
    accept();
}
