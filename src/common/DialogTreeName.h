#pragma once

#include "common/NameEntryDialog.h"

// "名称": the caption of a category value or navigation item, at most 30 GBK bytes, trimmed;
// a caption of blanks is refused like an empty one.
class CDialogTreeName : public CNameEntryDialog
{
    Q_OBJECT

public:
    static constexpr int maxBytes = 30;
    explicit CDialogTreeName(QWidget* parent = nullptr);

    // Set before the run (empty to add, the current caption to rename); the result on IDOK.
    QString entryName;

    void OnInitDialog() override;
    void OnOK() override;
};
