#pragma once

#include "common/NameEntryDialog.h"

class QListWidget;

// "列名称修改": a new column caption of at most 20 GBK bytes, trimmed, that no entry of the
// caller's list holds (compared ignoring case).
class CDialogColumnNameModify : public CNameEntryDialog
{
    Q_OBJECT

public:
    static constexpr int maxBytes = 20;
    CDialogColumnNameModify(QListWidget* existing, QWidget* parent = nullptr);

    QString name; // in: the current caption; out on IDOK: the new one, trimmed
    QListWidget* existingList;

    void OnInitDialog() override;
    void OnOK() override;
};

// The checks a column caption (already trimmed) passes in the column dialogs; the message of
// the first it fails, or an empty text. `emptyMessage` differs between the dialogs.
QString CheckColumnCaption(const QString& caption, QListWidget* existing, const QString& emptyMessage);
