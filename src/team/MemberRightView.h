#pragma once

#include "data/TeamRows.h"

#include <QWidget>

#include <vector>

class QListWidget;

// "成员权限设置": the rights (roles) by name; the administrator creates, modifies and deletes
// them with their flags and the navigation modules they may see.
class CMemberRightView final : public QWidget
{
    Q_OBJECT

public:
    explicit CMemberRightView(QWidget* parent = nullptr);

    void OnInitialUpdate();
    void OnNewRight();
    void OnModifyRight();
    void OnDeleteRight();

    QListWidget* rightListBox = nullptr;
    const std::vector<MemberRightWithSetInfo>& Rights() const { return m_rights; }

private:
    QString SelectedName() const;

    std::vector<MemberRightWithSetInfo> m_rights;
};
