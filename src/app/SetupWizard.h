#pragma once

#include <QDialog>
#include <QString>

class CExplorer_adexplorer;
class QCheckBox;
class QTextBrowser;

// The maker's online user guide (help command and the wizard's last link).
QString UserGuideUrl();

// Whether the wizard opens at start: kept in the program's profile, section "Tip", value
// "StartUp" (0 or absent: show).
bool WizardShowsAtStart();
void SetWizardShowsAtStart(bool show);

// The help page file of a wizard link tag ("hyp1" to "hyp3", ignoring case); empty for another.
QString HelpPageOfTag(const QString& tag);
// The address of a help page file: the pages are built into the program (res/pelto.qrc).
QString HelpPageUrl(const QString& file);

// "设置向导": four pages of first steps, one shown at a time; a link opens its help page.
class CSetupWizard : public QDialog
{
    Q_OBJECT

public:
    explicit CSetupWizard(QWidget* parent = nullptr);

    int PageCount() const;
    int CurrentPage() const { return page; }
    void OnNext();
    // A link of a page: the tag names a help page shown in "详情"; no tag opens the guide.
    void OnWizardLinkClick(const QString& tag);

    QTextBrowser* browser = nullptr;
    QCheckBox* startUpCheck = nullptr;

protected:
    void done(int result) override;

private:
    void ShowPage(int index);
    int page = 0;
};

// "详情": one help page in the program's browser, covering the whole dialog.
class CDialogHelpShow : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogHelpShow(QWidget* parent = nullptr);
    // The page to show; set before showing.
    QString url;
    void OnInitDialog();
    CExplorer_adexplorer* browser = nullptr;
};
