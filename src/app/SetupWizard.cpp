/*
 * Shows a cycle of first-step pages, built as HTML from a fixed table, and opens the help behind
 * their links. Each page's link carries a tag: a click passes the tag to OnWizardLinkClick, which
 * turns it into a built-in help page shown in CDialogHelpShow, or opens the online guide when the
 * tag is empty. Whether the wizard appears at start is read from the profile in the constructor
 * and written back in done().
 */
#include "app/SetupWizard.h"

#include "common/Explorer_adexplorer.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/ShellServices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

struct WizardPage
{
    const char16_t* heading;
    const char16_t* body; // lines separated by '\n'
    const char16_t* linkText;
    // Becomes the part after "tag:" in the page's link. An empty tag leads to the online guide; a
    // new non-empty tag also needs an entry in HelpPageOfTag, or its link does nothing.
    const char16_t* tag;
};

const WizardPage kPages[] = {
    {u"第一步： 设置界面需要显示的内容", u"可以按需决定显示的内容 ", u"点击详情", u"hyp1"},
    {u"第二步： 设置客户信息", u"可以按需设置客户信息 \n比如需要项目管理，可以加上 ", u"点击详情", u"hyp2"},
    {u"第三步： 设置成员登陆信息，分配权限", u"设置成员登陆账号，分配权限 ", u"点击详情", u"hyp3"},
    {u"第四步： 更多帮助", u"技术支持：support@tandrel.cn\n或查看", u"帮助文档", u""},
};

// The program's own profile (where the original kept its registry settings).
QString ProfilePath()
{
    return ConfigPath(QStringLiteral("profile.ini"));
}

// Each line of the body becomes its own paragraph, so the second page gets two, followed by a link
// to "tag:hyp2". The texts are escaped, and the four values are filled in by one arg call, so a
// "%1" inside a text would not be replaced by a later value.
QString PageHtml(const WizardPage& p)
{
    QString body;
    for (const QString& line : QString::fromUtf16(p.body).split(QLatin1Char('\n')))
        body += QStringLiteral("<p style=\"font-size:15px; margin:0\">%1</p>").arg(line.toHtmlEscaped());
    return QStringLiteral("<div style=\"font-family:Tahoma\">"
                          "<p style=\"color:red; font-size:20px; margin:0\">%1</p><p></p>%2"
                          "<p style=\"font-size:15px; margin:0\"><a href=\"tag:%3\">%4</a></p></div>")
        .arg(QString::fromUtf16(p.heading).toHtmlEscaped(), body, QString::fromUtf16(p.tag),
             QString::fromUtf16(p.linkText).toHtmlEscaped());
}

} // namespace

QString UserGuideUrl()
{
    return QStringLiteral("http://www.tandrel.cn/help/");
}

bool WizardShowsAtStart()
{
    const QSettings s(ProfilePath(), QSettings::IniFormat);
    return s.value(QStringLiteral("Tip/StartUp"), 0).toInt() == 0;
}

void SetWizardShowsAtStart(bool show)
{
    QSettings s(ProfilePath(), QSettings::IniFormat);
    // The stored value is inverted: 0 means show, which lets a profile without the entry show the
    // wizard. The settings are written out when the local object is destroyed.
    s.setValue(QStringLiteral("Tip/StartUp"), show ? 0 : 1);
}

QString HelpPageOfTag(const QString& tag)
{
    if (tag.compare(QLatin1String("hyp1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("设置查看范围.html");
    if (tag.compare(QLatin1String("hyp2"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("设置客户管理内容.html");
    if (tag.compare(QLatin1String("hyp3"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("团队成员管理.html");
    return {};
}

// This function has to stay outside any namespace, because Q_INIT_RESOURCE does not work inside
// one.
QString HelpPageUrl(const QString& file)
{
    // The resources of a static library are linked in only when something names them.
    Q_INIT_RESOURCE(pelto);
    return QStringLiteral("qrc:/pic/") + file;
}

CSetupWizard::CSetupWizard(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置向导"));
    resize(480, 300);
    browser = new QTextBrowser(this);
    // Without this the browser would try to load the "tag:" links itself; anchorClicked is emitted
    // either way.
    browser->setOpenLinks(false);
    startUpCheck = new QCheckBox(QStringLiteral("启动软件时启动"), this);
    startUpCheck->setChecked(WizardShowsAtStart());
    auto* next = new QPushButton(QStringLiteral("下一条"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startUpCheck);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser);
    layout->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // Dropping four characters turns "tag:hyp1" into "hyp1" and "tag:" into an empty string.
        OnWizardLinkClick(link.toString().mid(4)); // "tag:" + the link's tag
    });
    ShowPage(0);
}

int CSetupWizard::PageCount() const
{
    return static_cast<int>(std::size(kPages));
}

// The index is not checked. The callers keep it in range: the constructor passes 0 and OnNext a
// remainder of PageCount().
void CSetupWizard::ShowPage(int index)
{
    page = index;
    browser->setHtml(PageHtml(kPages[index]));
}

void CSetupWizard::OnNext()
{
    // After the last page it starts over: with four pages, (3 + 1) % 4 is 0.
    ShowPage((page + 1) % PageCount());
}

void CSetupWizard::OnWizardLinkClick(const QString& tag)
{
    if (tag.isEmpty()) {
        OpenWebAddress(UserGuideUrl());
        return;
    }
    const QString file = HelpPageOfTag(tag);
    // A tag without a help page is ignored.
    if (file.isEmpty())
        return;
    CDialogHelpShow help(this);
    // The url must be set before OnInitDialog, which navigates to it, and the modal loop comes
    // last.
    help.url = HelpPageUrl(file);
    help.OnInitDialog();
    ExecModal(&help);
}

void CSetupWizard::done(int result)
{
    // The show-at-start box is saved however the wizard is closed.
    SetWizardShowsAtStart(startUpCheck->isChecked());
    QDialog::done(result);
}

CDialogHelpShow::CDialogHelpShow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("详情"));
    resize(800, 600);
    browser = new CExplorer_adexplorer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
}

void CDialogHelpShow::OnInitDialog()
{
    browser->Navigate(url);
}
