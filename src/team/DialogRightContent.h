#pragma once

#include "data/TeamRows.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLineEdit;

// The question "确定" asks when the module dialog was confirmed with no module ticked.
const QString& NoModulesQuestion();

// "权限设置": one box per right flag in twelve groups (four flags have no visible box and pass
// through unchanged), and "可查看界面内容" for the navigation modules the right may see.
class CDialogRightContent : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogRightContent(QWidget* parent = nullptr);

    RightsInfo rights;
    std::vector<ModuleShowInfo> moduleRows;
    int editedRightId = 0;
    int modulesChanged = 0;

    // The box of flag i of the flag table (hidden for the four flags without a visible box).
    QCheckBox* FlagBox(int index) const { return m_boxes[static_cast<size_t>(index)]; }
    int FlagCount() const { return static_cast<int>(m_boxes.size()); }

    void OnInitDialog();
    void OnOK();
    void OnModules();

private:
    std::vector<QCheckBox*> m_boxes;
};

// "权限名称": the name of a new right, unique ignoring case among `existingNames`.
class CDialogRightName : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogRightName(QWidget* parent = nullptr);

    QString rightName;
    QStringList existingNames;
    QLineEdit* nameEdit = nullptr;

    void OnOK();
};
