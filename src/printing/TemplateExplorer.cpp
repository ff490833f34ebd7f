/*
 * Fills a tree from the template document and carries selection both ways between the two. The
 * document's changed signal rebuilds every item, its selectionChanged signal only marks items
 * anew, and a choice made in the tree goes back through TakeSelection. Items hold positions in the
 * template rather than pointers, so they stay right only until bands or controls move, which is
 * why a change rebuilds them all. Both directions share m_updating, which keeps one from setting
 * off the other.
 */
#include "printing/TemplateExplorer.h"

#include "platform/reporting/TemplateDocument.h"
#include "printing/DesignerTexts.h"

#include <QHeaderView>

#include <algorithm>

TemplateExplorer::TemplateExplorer(TemplateDocument* document, QWidget* parent)
    : QTreeWidget(parent), m_document(document)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    connect(m_document, &TemplateDocument::changed, this, &TemplateExplorer::Rebuild);
    connect(m_document, &TemplateDocument::selectionChanged, this, &TemplateExplorer::ShowSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TemplateExplorer::TakeSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int kind = item->data(0, kKindRole).toInt();
        if (kind == ParametersItem || kind == ParameterItem)
            Q_EMIT parametersRequested();
        else if (kind == FieldsItem || kind == FieldItem)
            Q_EMIT fieldsRequested();
    });
    // The connections report later changes only, so the first fill is done here.
    Rebuild();
}

void TemplateExplorer::SetNative(bool native)
{
    // A rebuild resets which branches are open, so an unchanged setting must not cause one.
    if (m_native == native)
        return;
    m_native = native;
    Rebuild();
}

void TemplateExplorer::Rebuild()
{
    const ReportTemplate& t = m_document->Template();
    // Clearing a tree with selected items signals a selection change; without the flag
    // TakeSelection would answer it by emptying the document's selection.
    m_updating = true;
    clear();
    // The second control of the third band stores band 2 and index 1, the band itself 2 and -1;
    // that -1 is what ItemOf's default index looks for.
    auto add = [](QTreeWidgetItem* parentItem, const QString& text, int kind, int band = -1, int index = -1) {
        auto* item = new QTreeWidgetItem(parentItem, {text});
        item->setData(0, kKindRole, kind);
        item->setData(0, kBandRole, band);
        item->setData(0, kIndexRole, index);
        return item;
    };
    auto* root =
        new QTreeWidgetItem(this, {DesignerText(DesignerWord::Report, m_native) +
                                   (t.title.isEmpty() ? QString() : QStringLiteral(" - ") + t.title)});
    root->setData(0, kKindRole, ReportItem);
    QTreeWidgetItem* parameters = add(root, DesignerText(DesignerWord::Parameters, m_native), ParametersItem);
    for (const TemplateParameter& p : t.parameters)
        add(parameters, p.name, ParameterItem);
    QTreeWidgetItem* fields = add(root, DesignerText(DesignerWord::Fields, m_native), FieldsItem);
    for (const QString& f : t.fields)
        add(fields, f, FieldItem);
    for (int b = 0; b < static_cast<int>(t.bands.size()); ++b) {
        const TemplateBand& band = t.bands[static_cast<size_t>(b)];
        QTreeWidgetItem* bandItem = add(root, BandCaption(band, m_native), BandItem, b);
        for (int i = 0; i < static_cast<int>(band.controls.size()); ++i) {
            const TemplateControl& c = band.controls[static_cast<size_t>(i)];
            const QString kind = ControlKindText(c.kind, m_native);
            // A control without a name is told by what it shows.
            QString text = c.name;
            if (text.isEmpty()) {
                const QString shown = ControlDesignText(c, m_native).simplified();
                text = shown.isEmpty() ? kind : shown.left(24);
            }
            add(bandItem, text + QStringLiteral(" (") + kind + QLatin1Char(')'), ControlItem, b, i);
        }
    }
    expandAll();
    parameters->setExpanded(false);
    fields->setExpanded(false);
    // Must come before ShowSelection, which returns at once while the flag is set.
    m_updating = false;
    ShowSelection();
}

QTreeWidgetItem* TemplateExplorer::ItemOf(int band, int index) const
{
    for (QTreeWidgetItemIterator it(const_cast<TemplateExplorer*>(this)); *it; ++it) {
        const int kind = (*it)->data(0, kKindRole).toInt();
        // The kind has to be tested too: the root has no band or index data, so both read as 0 and
        // would match the first control of the first band.
        if ((kind == BandItem || kind == ControlItem) && (*it)->data(0, kBandRole).toInt() == band &&
            (*it)->data(0, kIndexRole).toInt() == index)
            return *it;
    }
    return nullptr;
}

void TemplateExplorer::ShowSelection()
{
    // Also ends the round trip from TakeSelection, where the tree already shows the choice.
    if (m_updating)
        return;
    m_updating = true;
    clearSelection();
    const ControlRefs& selection = m_document->Selection();
    QTreeWidgetItem* current = nullptr;
    // References without an item are skipped; the first one found is scrolled to.
    for (const ControlRef& ref : selection) {
        if (QTreeWidgetItem* item = ItemOf(ref.band, ref.index)) {
            item->setSelected(true);
            if (!current)
                current = item;
        }
    }
    // The current band is marked only when no control is selected.
    if (selection.empty() && m_document->CurrentBand() >= 0) {
        current = ItemOf(m_document->CurrentBand());
        if (current)
            current->setSelected(true);
    }
    if (current)
        scrollToItem(current);
    m_updating = false;
}

void TemplateExplorer::TakeSelection()
{
    if (m_updating)
        return;
    ControlRefs controls;
    int band = -1;
    for (QTreeWidgetItem* item : selectedItems()) {
        const int kind = item->data(0, kKindRole).toInt();
        if (kind == ControlItem)
            controls.push_back({item->data(0, kBandRole).toInt(), item->data(0, kIndexRole).toInt()});
        else if (kind == BandItem && band < 0)
            band = item->data(0, kBandRole).toInt();
    }
    // Controls chosen before keep their order (the first stays the reference of align and same
    // size); the newly chosen follow.
    ControlRefs ordered;
    // With {0,2}, {0,0} in the document and {0,0}, {0,1}, {0,2} chosen in the tree, the result is
    // {0,2}, {0,0}, {0,1}; controls no longer chosen drop out.
    for (const ControlRef& ref : m_document->Selection()) {
        if (std::find(controls.begin(), controls.end(), ref) != controls.end())
            ordered.push_back(ref);
    }
    for (const ControlRef& ref : controls) {
        if (std::find(ordered.begin(), ordered.end(), ref) == ordered.end())
            ordered.push_back(ref);
    }
    controls = ordered;
    m_updating = true;
    // Controls win over bands: a band is passed on only when no control is chosen, and of several
    // bands the first in selectedItems.
    m_document->SetSelection(controls, controls.empty() ? band : -1);
    m_updating = false;
}
