#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;

// "打印模板": the templates of one bill kind's folder, its default template and its folder.
// The caller sets the kind and the folder, runs the dialog and takes the folder back whatever
// the dialog returned; OK writes both settings of the kind to printtempset.ini.
class CDialogSetPrintTemplate : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSetPrintTemplate(QWidget* parent = nullptr);

    QListWidget* templateList = nullptr; // sorted
    QString defaultTemplate;             // the edit beside "默认模板："
    std::vector<QString> templateFiles;
    QString settingsPath;
    int kind = 0;
    QString templateFolder; // in and out; shown beside "模板路径："

    // Lists the folder and reads the kind's default template; the first show calls it when
    // the caller did not.
    bool OnInitDialog();
    void RefreshTemplateList();

    void OnSetDefault();          // "设为默认模板"
    void OnEditTemplate();        // "查看修改模板"
    void OnCreateTemplate();      // "创建新模板"
    void OnAssociateParameters(); // "给模板参数关联内容"
    void OnSetPath();             // "设置路径"
    void OnOK();

    QLineEdit* defaultEdit = nullptr;
    QLineEdit* folderEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The selected template's file name; shows "请选择模板" and gives "" when none is selected.
    QString SelectedTemplate();
    QString TemplatePath(const QString& name) const;

    bool initialised = false;
};
