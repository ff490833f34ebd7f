#pragma once

#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class QListWidget;

// "列设置": shows or hides the columns of a list by ticking them. The caller copies the list's
// column definitions in and, on IDOK, takes them back with the chosen shown flags. Definitions
// with a blank caption are not listed and keep their flag.
class CDialogListHeadSet : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogListHeadSet(QWidget* parent = nullptr);

    std::vector<ReportColumnInfo> columns;
    QListWidget* checkList = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
