#include "customers/CompeteView.h"

#include "customers/CustomerListTexts.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QCloseEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kCompeteSection = QStringLiteral("ColumnOrder");

QString CompeteIniPath()
{
    return ConfigPath(QStringLiteral("competeview.ini"));
}

// The list's columns and the fields they show.
QString CompeteInfo::*const kCompeteFieldsByColumn[7] = {
    &CompeteInfo::compname,       &CompeteInfo::compnetaddr, &CompeteInfo::mainproduct,
    &CompeteInfo::competefeature, &CompeteInfo::ourfeature,  &CompeteInfo::donepolicy,
    &CompeteInfo::summary};

QVariantList CompeteValues(const CompeteInfo& c)
{
    QVariantList v;
    for (QString CompeteInfo::*field : kCompeteFieldsByColumn)
        v << c.*field;
    return v;
}

} // namespace

CCompeteView::CCompeteView(QWidget* parent) : QWidget(parent)
{
    list = new CStripeListCtrl(this);
    addButton = new QPushButton(QStringLiteral("添加竞争对手"), this);
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    const char16_t* captions[7] = {u"单位名称",         u"公司网址", u"主营产品", u"对方的优势与不足",
                                   u"我方的优势与不足", u"应对策略", u"备注"};
    for (int i = 0; i < 7; ++i)
        list->InsertColumn(i, QString::fromUtf16(captions[i]), Qt::AlignLeft, 100);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                           LVS_EX_HEADERDRAGDROP);
    connect(addButton, &QPushButton::clicked, this, &CCompeteView::OnAddCompetitor);
    connect(modifyButton, &QPushButton::clicked, this, &CCompeteView::OnModifyCompetitor);
    connect(deleteButton, &QPushButton::clicked, this, &CCompeteView::OnDeleteCompetitor);
    connect(list, &CStripeListCtrl::columnClick, this, &CCompeteView::OnHeaderClicked);
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const int row = current.row();
                selectedId = row >= 0 && row < static_cast<int>(competitors.size())
                                 ? competitors[static_cast<size_t>(row)].competeid
                                 : 0;
            });
    connect(list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDblClick(index.row()); });
    Layout();
    OnInitialUpdate();
}

void CCompeteView::Layout()
{
    const QRect r = rect();
    const QSize b = addButton->sizeHint();
    list->setGeometry(r.left(), r.top(), std::max(0, r.width() - b.width() - 10), r.height());
    addButton->setGeometry(r.right() - b.width() - 5, r.top() + 10, b.width(), b.height());
    modifyButton->setGeometry(r.right() - b.width() - 5, r.top() + b.height() + 20, b.width(), b.height());
    deleteButton->setGeometry(r.right() - b.width() - 5, r.top() + 2 * b.height() + 30, b.width(),
                              b.height());
}

void CCompeteView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CCompeteView::closeEvent(QCloseEvent* event)
{
    SaveListSettings();
    QWidget::closeEvent(event);
}

void CCompeteView::OnInitialUpdate()
{
    LoadListSettings();
    SortCompetitors(nSortedCol, bAscending);
    if (LoadCompetitors())
        FillCompeteList();
}

void CCompeteView::LoadListSettings()
{
    const QString file = CompeteIniPath();
    const int count = GetProfileInt(file, kCompeteSection, QStringLiteral("colcount"), 0);
    std::vector<int> order;
    for (int i = 0; i < std::min(count, 100); ++i)
        order.push_back(GetProfileInt(file, kCompeteSection, QStringLiteral("col%1").arg(i), 0));
    // An order for another number of columns is not applied.
    if (static_cast<int>(order.size()) == list->GetColumnCount())
        list->SetColumnOrderArray(order);
    bAscending = GetProfileInt(file, kCompeteSection, QStringLiteral("bAscending"), 0) != 0 ? 1 : 0;
    nSortedCol = GetProfileInt(file, kCompeteSection, QStringLiteral("nSortedCol"), 0);
}

void CCompeteView::SaveListSettings()
{
    const QString file = CompeteIniPath();
    const std::vector<int> order = list->GetColumnOrderArray();
    if (order.size() > 100)
        return;
    for (size_t i = 0; i < order.size(); ++i)
        WriteProfileInt(file, kCompeteSection, QStringLiteral("col%1").arg(i), order[i]);
    WriteProfileInt(file, kCompeteSection, QStringLiteral("colcount"), static_cast<int>(order.size()));
    WriteProfileInt(file, kCompeteSection, QStringLiteral("bAscending"), bAscending);
    WriteProfileInt(file, kCompeteSection, QStringLiteral("nSortedCol"), nSortedCol);
}

bool CCompeteView::LoadCompetitors()
{
    if (!g_currentUser.loggedIn)
        return true;
    competitors.clear();
    if (!g_localDb.ExecQuery(QStringLiteral("select * from competelist"))) {
        ShowMessage(QStringLiteral("查询数据库competelist失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        CompeteInfo c;
        g_localDb.GetIntField(QStringLiteral("competeid"), &c.competeid);
        const char* columns[7] = {"compname",   "compnetaddr", "mainproduct", "competefeature",
                                  "ourfeature", "donepolicy",  "summary"};
        for (int i = 0; i < 7; ++i)
            g_localDb.GetStringField(QLatin1String(columns[i]), &(c.*kCompeteFieldsByColumn[i]));
        competitors.push_back(c);
        g_localDb.NextRow();
    }
    return true;
}

void CCompeteView::FillCompeteList()
{
    const int keep = selectedId;
    list->DeleteAllItems();
    for (size_t i = 0; i < competitors.size(); ++i) {
        const int row = list->InsertItem(static_cast<int>(i), competitors[i].compname);
        for (int c = 1; c < 7; ++c)
            list->SetItemText(row, c, competitors[i].*kCompeteFieldsByColumn[c]);
    }
    SelectById(keep);
}

int CCompeteView::IndexOfId(int competeid) const
{
    for (size_t i = 0; i < competitors.size(); ++i)
        if (competeid != 0 && competitors[i].competeid == competeid)
            return static_cast<int>(i);
    return -1;
}

void CCompeteView::SelectById(int competeid)
{
    const int row = IndexOfId(competeid);
    selectedId = row >= 0 ? competeid : 0;
    if (row >= 0)
        list->SelectOnly(row);
}

void CCompeteView::SortCompetitors(int column, int flag)
{
    nSortedCol = column;
    bAscending = flag;
    if (column >= 0 && column < 7) {
        QString CompeteInfo::*field = kCompeteFieldsByColumn[column];
        // Flag 1 puts the greater text first.
        std::stable_sort(competitors.begin(), competitors.end(),
                         [field, flag](const CompeteInfo& a, const CompeteInfo& b) {
                             const int c = CompareGbk(a.*field, b.*field);
                             return flag ? c > 0 : c < 0;
                         });
    }
    FillCompeteList();
    list->SetSortMark(column, flag == 0);
}

void CCompeteView::OnHeaderClicked(int column)
{
    SortCompetitors(column, column == nSortedCol ? (bAscending ? 0 : 1) : 1);
}

void CCompeteView::OnAddCompetitor()
{
    CDialogCompete dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    CompeteInfo c = dialog.record;
    if (InsertCompetitor(c) != 1) {
        ShowMessage(QStringLiteral("添加竞争对手失败"));
        return;
    }
    c.competeid = static_cast<int>(GetLastInsertId());
    competitors.push_back(c);
    FillCompeteList();
}

void CCompeteView::OnModifyCompetitor()
{
    const int row = IndexOfId(selectedId);
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择需要修改的列"));
        return;
    }
    CDialogCompete dialog(this);
    dialog.modify = 1;
    dialog.record = competitors[static_cast<size_t>(row)];
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    CompeteInfo c = dialog.record;
    c.competeid = selectedId;
    if (UpdateCompetitor(c) != 1) {
        ShowMessage(QStringLiteral("修改竞争对手失败"));
        return;
    }
    competitors[static_cast<size_t>(row)] = c;
    FillCompeteList();
}

void CCompeteView::OnDblClick(int row)
{
    if (row < 0 || row >= static_cast<int>(competitors.size()))
        return;
    selectedId = competitors[static_cast<size_t>(row)].competeid;
    OnModifyCompetitor();
}

void CCompeteView::OnDeleteCompetitor()
{
    std::vector<int> rows = list->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        selectedId = 0;
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(competitors.size()))
            DeleteCompetitor(competitors[static_cast<size_t>(row)].competeid);
    selectedId = 0;
    if (LoadCompetitors())
        FillCompeteList();
}

int CCompeteView::InsertCompetitor(const CompeteInfo& c)
{
    return g_localDb.ExecSql(QStringLiteral("insert into competelist (compname, compnetaddr, mainproduct, "
                                            "competefeature, ourfeature, donepolicy, summary) "
                                            "values(?, ?, ?, ?, ?, ?, ?)"),
                             CompeteValues(c));
}

int CCompeteView::UpdateCompetitor(const CompeteInfo& c)
{
    QVariantList v = CompeteValues(c);
    v << c.competeid;
    return g_localDb.ExecSql(
        QStringLiteral("update competelist set compname = ?, compnetaddr = ?, mainproduct = ?, "
                       "competefeature = ?, ourfeature = ?, donepolicy = ?, summary = ? "
                       "where competeid = ?"),
        v);
}

int CCompeteView::DeleteCompetitor(int competeid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from competelist where competeid = ?"), {competeid});
}
