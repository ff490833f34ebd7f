#pragma once

#include "common/NameEntryDialog.h"

class QListWidget;

// "名称": one text of an owner's value list, trimmed; refuses empty texts and texts the list
// already holds.
class CDialogComboxContentName : public CNameEntryDialog
{
    Q_OBJECT

public:
    explicit CDialogComboxContentName(QListWidget* duplicates, QWidget* parent = nullptr);

    QString entryName;          // in and out, trimmed on OK
    QListWidget* duplicateList; // may be null
    int maxBytes = 0;           // 0: no limit

    void OnInitDialog() override;
    void OnOK() override;
};
