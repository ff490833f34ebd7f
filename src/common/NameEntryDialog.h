#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// A name as every name input takes it: blanks at both ends removed (ASCII and ideographic
// spaces alike), so a name of blanks is empty.
QString TrimmedName(const QString& typed);

// The one build of the small name dialogs ("名称", "列名称修改"): a labelled line edit and the
// buttons 确定 (the default) and 取消. 确定 runs OnOK, which each dialog gives its own checks;
// opening fills the edit through OnInitDialog.
class CNameEntryDialog : public QDialog
{
    Q_OBJECT

public:
    // `maxBytes` above 0 stops typing at that many GBK bytes.
    CNameEntryDialog(const QString& title, const QString& label, int maxBytes, QWidget* parent);

    QLineEdit* nameEdit = nullptr;

    virtual void OnInitDialog() = 0;
    virtual void OnOK() = 0;

    // "名称不能为空": the refusal of an empty name.
    static const QString& EmptyNameText();

protected:
    // The edit's text, trimmed.
    QString EnteredName() const;
    void showEvent(QShowEvent* event) override;
};
