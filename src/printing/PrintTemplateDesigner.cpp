#include "printing/PrintTemplateDesigner.h"

#include "platform/Dialogs.h"

void OpenPrintTemplateDesigner(const QString& templatePath, QWidget* parent)
{
    Q_UNUSED(templatePath);
    Q_UNUSED(parent);
    ShowMessage(QStringLiteral("模板设计窗口尚未提供，暂时不能创建或修改模板"));
}
