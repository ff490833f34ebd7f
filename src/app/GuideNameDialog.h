#pragma once

#include "data/SettingsRows.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;

// "名称": the caption of a new or renamed navigation category value (at most 30 characters,
// never empty).
class CGuideNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CGuideNameDialog(QWidget* parent = nullptr);
    // Takes the edited text into entryName (trimmed); refuses an empty one with a message.
    void OnOK();

    QString entryName;
    QLineEdit* nameEdit = nullptr;
};

// The customer category roots with a tick each: which show below "客户管理" and in which order
// (the order of the list; the move buttons change it).
class CGuideHideShowDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CGuideHideShowDialog(QWidget* parent = nullptr);
    // Fills the list from hideShowRows.
    void OnInitDialog();
    // Takes the ticks and the order back into hideShowRows (showOrder 0, 1, ...) and accepts.
    void OnOK();
    void MoveCurrent(int step);

    std::vector<TreeParamInfo> hideShowRows;
    QListWidget* rootList = nullptr;
};
