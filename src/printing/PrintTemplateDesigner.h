#pragma once

#include <QString>

class QWidget;

// Opens the template designer on a template (an empty path: a new template) and returns when
// it is closed.
void OpenPrintTemplateDesigner(const QString& templatePath, QWidget* parent = nullptr);
