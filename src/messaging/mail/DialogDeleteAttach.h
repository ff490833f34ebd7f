#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class CStripeListCtrl;

// "附件": the attachments of the mail window by their full paths; "删除附件" removes the chosen
// one. The caller takes the list back on IDOK.
class CDialogDeleteAttach : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDeleteAttach(QWidget* parent = nullptr);

    std::vector<QString> attachments;
    CStripeListCtrl* attachList = nullptr;

    void OnInitDialog();
    void RefreshList();
    void OnDeleteAttachment();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
