#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

class CDialogContentValue;
class CDropTreeCombo;
class QComboBox;
class QPushButton;
class QWidget;

// Pieces the finance editors share: a field with its buttons, the "..." button, the values of a
// category column and the value editor over them.

// A field with the buttons after it, as one row of a form; the first part stretches.
QWidget* FieldWith(QWidget* owner, std::initializer_list<QWidget*> parts);
// The "..." button that opens a value editor.
QPushButton* DotsButton(QWidget* owner);

// The names of a category column's values below its root, in load order.
QStringList CategoryNames(int treetype, const QString& dbname);
// Replaces the entries of a drop-down and selects the first.
void FillNames(QComboBox* combo, const QStringList& names);
// The values of a category column as a tree: each value under the first value of its parent's
// name, a value whose parent is not listed (the root's children) at the top.
void FillCategoryTree(CDropTreeCombo* tree, int treetype, const QString& dbname);
// The chosen value of a category tree: the shown path's last part.
QString CategoryLeaf(const CDropTreeCombo* tree);

// Opens the value editor of a category column over `root`; the dialog (with its chosen value and
// path) on OK, nothing when it was closed otherwise.
std::optional<CDialogContentValue*> EditValues(CDialogContentValue* dialog, const QString& dbname,
                                               int treetype, const QString& root);
