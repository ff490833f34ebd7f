#pragma once

#include <QDialog>

class QButtonGroup;

// "设置文件权限": picks the visibility of shared files (0 the uploader and the administrator,
// 1 everyone, 2 the department's members with the right). It starts at 0 whatever the files have.
class CDialogFileRight : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogFileRight(QWidget* parent = nullptr);

    int fileRight = 0; // on IDOK
    QButtonGroup* rightGroup = nullptr;

    void OnOK();
};
