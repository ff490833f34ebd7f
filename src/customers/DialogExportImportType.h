#pragma once

#include <QDialog>

class QRadioButton;

// "导入/导出类别": whether an Excel import or export means customers or their contact persons.
class CDialogExportImportType : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogExportImportType(QWidget* parent = nullptr);

    int kind = 0; // 0 customers, 1 contact persons
    QRadioButton* customerRadio = nullptr;
    QRadioButton* contactRadio = nullptr;

    void OnConfirm();
};
