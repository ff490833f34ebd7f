#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTableWidget;
class TemplateDocument;

// The designer's dialogs of the report menu: the collections (parameters, fields, groups,
// columns, column titles), the page setup and the record source. Each runs through ExecModal and
// applies what the user confirmed as one undo step.

// A table of rows with add, delete, up and down: the editor of every collection.
class CDialogTemplateCollection : public QDialog
{
    Q_OBJECT

public:
    enum class ColumnType
    {
        Text,
        Number, // millimetres
        Check,
        Choice,         // one of the choices
        EditableChoice, // one of the choices or a typed text
    };
    struct Column
    {
        QString header;
        ColumnType type = ColumnType::Text;
        QStringList choices;
    };

    CDialogTemplateCollection(const QString& caption, std::vector<Column> columns, QWidget* parent = nullptr);

    // A row: one value per column (text, number, bool, or the choice's text); `origin` says which
    // entry of the template it stands for (invalid: a new one).
    void AddRow(const QVariantList& values, const QVariant& origin = {});
    int RowCount() const;
    QVariant Value(int row, int column) const;
    void SetValue(int row, int column, const QVariant& value);
    QVariant Origin(int row) const;

    // The values of a row that "添加" adds; null: the add and delete buttons are hidden.
    std::function<QVariantList(const CDialogTemplateCollection& dialog)> newRow;
    // What is wrong with the rows (the message shown, the dialog stays open); empty when fine.
    std::function<QString(const CDialogTemplateCollection& dialog)> validate;

    QTableWidget* table = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    // An extra number below the table (the height of the column titles), hidden unless labelled.
    QDoubleSpinBox* extraSpin = nullptr;
    void SetExtraNumber(const QString& label, double value);

    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MoveRow(int from, int to);

    std::vector<Column> m_columns;
    class QLabel* m_extraLabel = nullptr;
};

// "页面设置": the paper, its orientation and margins.
class CDialogTemplatePageSetup : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogTemplatePageSetup(QWidget* parent = nullptr);

    QComboBox* paperCombo = nullptr; // the sizes and "自定义"
    QComboBox* orientationCombo = nullptr;
    QDoubleSpinBox* widthSpin = nullptr;
    QDoubleSpinBox* heightSpin = nullptr;
    QDoubleSpinBox* marginSpins[4] = {}; // left, top, right, bottom

    void OnOK();
    // The paper and orientation that match the typed size ("自定义" when none does).
    void SizeTyped();

private:
    void PaperChosen(int index);
};

// "数据库查询": which records the template is designed for. The printing forms hand over their
// bill lines, so the choice is the line layout, from which "根据查询生成字段" takes the fields.
class CDialogTemplateQuery : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogTemplateQuery(QWidget* parent = nullptr);
    QComboBox* sourceCombo = nullptr;
    void OnOK() { accept(); }
};

// The record sources a template can be designed for: their names as stored, and their fields.
QStringList TemplateRecordSources();
QString TemplateRecordSourceCaption(const QString& source);
QStringList TemplateRecordSourceFields(const QString& source);

// The dialogs of the report menu on the document; true when the template changed.
bool EditTemplateParameters(TemplateDocument* document, QWidget* parent);
bool EditTemplateFields(TemplateDocument* document, QWidget* parent);
bool EditTemplateGroups(TemplateDocument* document, QWidget* parent);
bool EditTemplateColumns(TemplateDocument* document, QWidget* parent);
bool EditTemplateColumnTitles(TemplateDocument* document, QWidget* parent);
bool EditTemplatePage(TemplateDocument* document, QWidget* parent);
bool EditTemplateQuery(TemplateDocument* document, QWidget* parent);
