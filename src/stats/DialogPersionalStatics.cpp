#include "stats/DialogPersionalStatics.h"

#include "data/CurrentUser.h"
#include "lists/ExcelExport.h"
#include "platform/Dialogs.h"
#include "stats/DialogChart.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CDialogPersionalStatics::CDialogPersionalStatics(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("统计概况"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setSectionsMovable(true);
    m_list->setMinimumSize(640, 320);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* chart = new QPushButton(QStringLiteral("生成图表"), this);
    auto* excel = new QPushButton(QStringLiteral("导出到Excel"), this);
    connect(chart, &QPushButton::clicked, this, &CDialogPersionalStatics::OnChart);
    connect(excel, &QPushButton::clicked, this, &CDialogPersionalStatics::OnExport);
    buttons->addWidget(chart);
    buttons->addWidget(excel);
    layout->addLayout(buttons);
}

void CDialogPersionalStatics::OnInitDialog()
{
    m_label->setText(label);
    const QStringList captions = {QStringLiteral("日期"),         QStringLiteral("发展新客户数目"),
                                  QStringLiteral("成交客户数目"), QStringLiteral("成交额"),
                                  QStringLiteral("已收账款"),     QStringLiteral("未收账款")};
    m_list->setHeaderLabels(captions);
    for (int i = 0; i < captions.size(); ++i)
        m_list->setColumnWidth(i, 100);
    Fill();
}

void CDialogPersionalStatics::Fill()
{
    m_list->clear();
    m_result = SumMemberStatsByPeriod(dailyStatistics, periodMode);
    for (const auto& [key, s] : m_result) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, key);
        item->setText(1, QString::number(s.newCustomers));
        item->setText(2, QString::number(s.dealCount));
        item->setText(3, QString::asprintf("%.2f", s.dealAmount));
        item->setText(4, QString::asprintf("%.2f", s.receivedAmount));
        item->setText(5, QString::asprintf("%.2f", s.unreceivedAmount));
    }
}

void CDialogPersionalStatics::OnChart()
{
    CDialogChart dialog(this);
    dialog.dailyFigures = dailyStatistics;
    dialog.period = periodMode;
    dialog.title = chartTitle;
    dialog.mode = 1;
    dialog.OnInitDialog();
    ExecModal(&dialog);
}

void CDialogPersionalStatics::OnExport()
{
    if (!g_currentUser.rights.exportStatistics && !g_currentUser.IsAdministrator()) {
        ShowMessage(QStringLiteral("你没有权限导出数据到Excel"));
        return;
    }
    if (m_list->topLevelItemCount() == 0) {
        ShowMessage(QStringLiteral("没有要导出的数据"));
        return;
    }
    ExportListToExcel(*m_list->model(), QStringLiteral("成员统计"));
}
