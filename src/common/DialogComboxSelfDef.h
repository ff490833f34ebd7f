#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// "列设置": edits an owner's plain value list (the schedule titles) and saves it to the owner's
// INI file after every change: section scheduletitle, "colcount" and "col0", "col1", ...
class CDialogComboxSelfDef : public QDialog
{
    Q_OBJECT

public:
    // The owner reads each text back with a 300-byte buffer.
    static constexpr int maxTextBytes = 299;

    explicit CDialogComboxSelfDef(QWidget* parent = nullptr);

    QStringList listValues; // copied in and back by the owner, whatever the result
    QString listIniPath;
    QListWidget* valueList = nullptr;

    void OnInitDialog();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void SaveList();

    // The list as the owner reads it from its INI file.
    static QStringList ReadList(const QString& iniPath);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
};
