#pragma once

#include <QDialog>
#include <QString>

// "关于 Tandrel": program icon, version, the maker's details and web address.
class CAboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

// The menu item that opens it.
QString AboutMenuText();
// Shows the about box modally; its result is ignored.
void ShowAboutDialog(QWidget* parent);
