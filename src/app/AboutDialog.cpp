#include "app/AboutDialog.h"

#include "platform/Dialogs.h"
#include "platform/ShellServices.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
const QString kWebSite = QStringLiteral("http://www.tandrel.cn");
}

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 Tandrel"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Tandrelv2.06"), this);
    auto* maker = new QLabel(QStringLiteral("客户关系管理软件"), this);
    auto* rights = new QLabel(QStringLiteral("版权所有 (C) Tandrel"), this);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kWebSite), this);
    connect(link, &QLabel::linkActivated, this, [](const QString& url) { OpenWebAddress(url); });
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(maker, 1, 1);
    layout->addWidget(rights, 2, 1);
    layout->addWidget(link, 3, 1);
    layout->addWidget(ok, 0, 2);
}

QString AboutMenuText()
{
    return QStringLiteral("关于 Tandrel(&A)...");
}

void ShowAboutDialog(QWidget* parent)
{
    CAboutDialog about(parent);
    ExecModal(&about);
}
