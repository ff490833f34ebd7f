#pragma once

#include <QTreeWidget>

class TemplateDocument;

// The object explorer: the report, its parameters and fields, and its bands with their controls.
// Choosing controls (several with Ctrl or Shift) or a band selects them on the canvas; the
// canvas's selection is shown here.
class TemplateExplorer : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TemplateExplorer(TemplateDocument* document, QWidget* parent = nullptr);

    void SetNative(bool native);

    // Item data roles: what an item stands for.
    enum ItemKind
    {
        ReportItem,
        ParametersItem,
        ParameterItem,
        FieldsItem,
        FieldItem,
        BandItem,
        ControlItem,
    };
    static constexpr int kKindRole = Qt::UserRole;
    static constexpr int kBandRole = Qt::UserRole + 1;
    static constexpr int kIndexRole = Qt::UserRole + 2;

    // The item of a control or band (index -1), for the tests; null when none.
    QTreeWidgetItem* ItemOf(int band, int index = -1) const;

Q_SIGNALS:
    // A double click on the parameters or the fields: open their collection.
    void parametersRequested();
    void fieldsRequested();

public Q_SLOTS:
    void Rebuild();
    void ShowSelection();

private:
    void TakeSelection();

    TemplateDocument* m_document;
    bool m_native = true;
    bool m_updating = false;
};
