/*
 * Lets the user edit a report template's parameters, fields, groups, columns, column titles, page
 * and record source in modal dialogs. The list-like parts share one table dialog, set up for each
 * use with column types and optional newRow and validate callbacks. The edit functions follow one
 * path: fill the dialog from the document, run it, return false without touching the document
 * unless it was confirmed, then read the values back and apply them in a single document edit.
 * Table rows carry an origin that survives renaming and moving, so the new list can be matched
 * with the old one.
 */
#include "printing/TemplateDialogs.h"

#include "common/BillPrinting.h"
#include "platform/Dialogs.h"
#include "platform/reporting/TemplateDocument.h"
#include "printing/DesignerTexts.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Item data slot for a row's origin, kept on the item in column 0. It lies above Qt::UserRole, so
// it does not clash with the roles the view itself uses.
constexpr int kOriginRole = Qt::UserRole + 10;

// Choice columns edit with a drop-down list.
class ChoiceDelegate final : public QStyledItemDelegate
{
public:
    // Keeps a reference, not a copy, so it has to be given a vector that stays in place as long as
    // the delegate is in use; the dialog passes its own member.
    ChoiceDelegate(const std::vector<CDialogTemplateCollection::Column>& columns, QObject* parent)
        : QStyledItemDelegate(parent), m_columns(columns)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const final
    {
        // Table columns and column descriptions match one to one, so the model's column number
        // indexes the vector directly.
        const auto& column = m_columns[static_cast<size_t>(index.column())];
        using T = CDialogTemplateCollection::ColumnType;
        if (column.type == T::Choice || column.type == T::EditableChoice) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(column.type == T::EditableChoice);
            combo->addItems(column.choices);
            return combo;
        }
        if (column.type == T::Number) {
            // Limits typed numbers to 0.1 to 5000 with two decimals. Loading and storing the value
            // is left to the base class, which handles a spin box by itself.
            auto* spin = new QDoubleSpinBox(parent);
            spin->setRange(0.1, 5000);
            spin->setDecimals(2);
            return spin;
        }
        // Text columns get Qt's standard editor. Check columns do not come here, because AddRow
        // makes their items checkable but not editable.
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const final
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            // A text outside the list, such as the format "%.3f", goes into the edit line of an
            // editable combo. In a fixed list setEditText has no effect, and the combo stays on
            // its first choice.
            const int at = combo->findText(text);
            if (at >= 0)
                combo->setCurrentIndex(at);
            else
                combo->setEditText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const final
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Trimmed on the way into the model, so a name typed with stray blanks still equals
            // the listed one.
            model->setData(index, combo->currentText().trimmed(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const std::vector<CDialogTemplateCollection::Column>& m_columns;
};

// Gives the lowest free number, ignoring case: with 参数1 and 参数3 taken, the base 参数 yields 参数2. The
// loop needs no upper limit, since a finite list cannot hold every number.
QString FirstFreeName(const QString& base, const QStringList& taken)
{
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
}

// Reads the live table, in row order and trimmed, so new names and the checks on OK see what the
// user has entered so far.
QStringList ColumnTexts(const CDialogTemplateCollection& d, int column)
{
    QStringList out;
    for (int r = 0; r < d.RowCount(); ++r)
        out.append(d.Value(r, column).toString().trimmed());
    return out;
}

// Names must be given and differ (ignoring case).
QString CheckNames(const QStringList& names, const QString& what)
{
    // Stops at the first problem and returns its message; an empty string means the names are
    // fine, which is how OnOK reads it. "Qty" followed by "qty" is reported as a duplicate.
    QStringList seen;
    for (const QString& name : names) {
        if (name.isEmpty())
            return QStringLiteral("%1不能为空").arg(what);
        if (seen.contains(name, Qt::CaseInsensitive))
            return QStringLiteral("%1“%2”重复").arg(what, name);
        seen.append(name);
    }
    return {};
}

QString NameWord()
{
    return DesignerText(DesignerWord::Name, true);
}

// The order has to follow the values of TemplateHAlign, because EditTemplateColumns turns the enum
// into a position in this list and back.
QStringList AlignChoices()
{
    return {DesignerText(DesignerWord::AlignLeft, true), DesignerText(DesignerWord::AlignCenter, true),
            DesignerText(DesignerWord::AlignRight, true)};
}

// Sizes are in millimetres. The name is a UTF-16 literal so that the table can be constexpr; it
// becomes a QString when the combo is filled.
struct Paper
{
    const char16_t* name;
    double width;
    double height;
};
// The position here is also the position in the paper combo, with the custom entry right after the
// last one. Either orientation may be listed, since PaperChosen sorts the two sides itself.
constexpr Paper kPapers[] = {
    {u"A4 (210×297 毫米)", 210, 297},         {u"A5 (148×210 毫米)", 148, 210},
    {u"A3 (297×420 毫米)", 297, 420},         {u"B5 (176×250 毫米)", 176, 250},
    {u"Letter (216×279 毫米)", 215.9, 279.4}, {u"二等分 (241×140 毫米)", 241, 140},
    {u"三等分 (241×93 毫米)", 241, 93},
};

// Paper sides use a minimum of 10 and margins 0. With one decimal, a value set from the template
// is rounded, so 215.94 becomes 215.9.
QDoubleSpinBox* PageSpin(QWidget* parent, double min)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(min, 5000);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" 毫米"));
    return spin;
}

} // namespace

// ----------------------------------------------------------------- the collection editor

CDialogTemplateCollection::CDialogTemplateCollection(const QString& caption, std::vector<Column> columns,
                                                     QWidget* parent)
    : QDialog(parent), m_columns(std::move(columns))
{
    setWindowTitle(caption);
    table = new QTableWidget(0, static_cast<int>(m_columns.size()), this);
    QStringList headers;
    for (const Column& c : m_columns)
        headers.append(c.header);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Passes the member, not the constructor's argument, which has been moved from and is no
    // longer usable.
    table->setItemDelegate(new ChoiceDelegate(m_columns, table));
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

    addButton = new QPushButton(QStringLiteral("添加"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    upButton = new QPushButton(QStringLiteral("上移"), this);
    downButton = new QPushButton(QStringLiteral("下移"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(addButton, &QPushButton::clicked, this, &CDialogTemplateCollection::OnAdd);
    connect(deleteButton, &QPushButton::clicked, this, &CDialogTemplateCollection::OnDelete);
    connect(upButton, &QPushButton::clicked, this, &CDialogTemplateCollection::OnUp);
    connect(downButton, &QPushButton::clicked, this, &CDialogTemplateCollection::OnDown);
    connect(ok, &QPushButton::clicked, this, &CDialogTemplateCollection::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {addButton, deleteButton, upButton, downButton})
        side->addWidget(b);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(table, 1);
    top->addLayout(side);

    // An optional number below the table. It stays hidden until SetExtraNumber gives it a label,
    // so the other uses of the dialog show only the table.
    m_extraLabel = new QLabel(this);
    extraSpin = new QDoubleSpinBox(this);
    extraSpin->setRange(1, 500);
    extraSpin->setDecimals(1);
    auto* extra = new QHBoxLayout;
    extra->addWidget(m_extraLabel);
    extra->addWidget(extraSpin);
    extra->addStretch();
    m_extraLabel->hide();
    extraSpin->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(extra);
    layout->addLayout(buttons);
    resize(560, 380);
}

// The callbacks are set after construction, so whether rows can be added or deleted is only known
// when the dialog is shown. Without newRow both buttons disappear, and the rows can only be edited
// and moved.
void CDialogTemplateCollection::showEvent(QShowEvent* event)
{
    addButton->setVisible(static_cast<bool>(newRow));
    deleteButton->setVisible(static_cast<bool>(newRow));
    QDialog::showEvent(event);
}

// The spin box holds 1 to 500 with one decimal, so a value of 0.5 would show as 1. The caller
// reads the result from extraSpin itself.
void CDialogTemplateCollection::SetExtraNumber(const QString& label, double value)
{
    m_extraLabel->setText(label);
    m_extraLabel->show();
    extraSpin->setValue(value);
    extraSpin->show();
}

// Appends a row with one value for each column. Missing values at the end of the list become empty
// cells or unticked boxes, as QVariantList::value gives an invalid QVariant past the end.
void CDialogTemplateCollection::AddRow(const QVariantList& values, const QVariant& origin)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
        auto* item = new QTableWidgetItem;
        if (m_columns[static_cast<size_t>(c)].type == ColumnType::Check) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(values.value(c).toBool() ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setData(Qt::EditRole, values.value(c));
        }
        table->setItem(row, c, item);
    }
    // Stored on the item rather than under the row number, so it goes along when MoveRow swaps the
    // items and is not changed by editing the text.
    table->item(row, 0)->setData(kOriginRole, origin);
}

int CDialogTemplateCollection::RowCount() const
{
    return table->rowCount();
}

// Gives a bool for a check column and the edited data for the others, or an invalid QVariant if
// the cell has no item. SetValue makes the same distinction when writing.
QVariant CDialogTemplateCollection::Value(int row, int column) const
{
    const QTableWidgetItem* item = table->item(row, column);
    if (!item)
        return {};
    if (m_columns[static_cast<size_t>(column)].type == ColumnType::Check)
        return item->checkState() == Qt::Checked;
    return item->data(Qt::EditRole);
}

void CDialogTemplateCollection::SetValue(int row, int column, const QVariant& value)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item)
        return;
    if (m_columns[static_cast<size_t>(column)].type == ColumnType::Check)
        item->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
    else
        item->setData(Qt::EditRole, value);
}

// The origin is what the caller passed to AddRow: the old name, or the old index for columns. Rows
// made by OnAdd are given none.
QVariant CDialogTemplateCollection::Origin(int row) const
{
    const QTableWidgetItem* item = table->item(row, 0);
    return item ? item->data(kOriginRole) : QVariant();
}

// The callback gets the dialog itself so that it can avoid names and fields already in the table.
// The new row becomes the current one, ready for editing or moving.
void CDialogTemplateCollection::OnAdd()
{
    if (!newRow)
        return;
    AddRow(newRow(*this));
    table->setCurrentCell(table->rowCount() - 1, 0);
}

void CDialogTemplateCollection::OnDelete()
{
    const int row = table->currentRow();
    // currentRow is -1 when there is no current cell, as in an empty table.
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择要删除的行"));
        return;
    }
    table->removeRow(row);
}

// Swaps the items of two rows cell by cell, which carries check marks and origins along. Rows out
// of range are ignored, so OnUp on the first row, OnDown on the last and both without a current
// row do nothing.
void CDialogTemplateCollection::MoveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= table->rowCount() || to >= table->rowCount())
        return;
    for (int c = 0; c < table->columnCount(); ++c) {
        // Both items are taken out before either is put back, because setItem deletes the item it
        // replaces.
        QTableWidgetItem* a = table->takeItem(from, c);
        QTableWidgetItem* b = table->takeItem(to, c);
        table->setItem(from, c, b);
        table->setItem(to, c, a);
    }
    // The current cell follows the moved row, so pressing the button again moves the same row
    // further.
    table->setCurrentCell(to, table->currentColumn() < 0 ? 0 : table->currentColumn());
}

void CDialogTemplateCollection::OnUp()
{
    MoveRow(table->currentRow(), table->currentRow() - 1);
}

void CDialogTemplateCollection::OnDown()
{
    MoveRow(table->currentRow(), table->currentRow() + 1);
}

// Giving the focus back to the table takes it from the open cell editor, which makes the delegate
// store its text before validate reads the cells. A problem keeps the dialog open so that the user
// can correct it.
void CDialogTemplateCollection::OnOK()
{
    // An edit still open in the table counts.
    if (QWidget* editor = table->focusWidget(); editor && editor != table)
        table->setFocus();
    if (validate) {
        const QString problem = validate(*this);
        if (!problem.isEmpty()) {
            ShowMessage(problem);
            return;
        }
    }
    accept();
}

// ----------------------------------------------------------------- page setup

CDialogTemplatePageSetup::CDialogTemplatePageSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("页面设置"));
    paperCombo = new QComboBox(this);
    for (const Paper& p : kPapers)
        paperCombo->addItem(QString::fromUtf16(p.name));
    // The custom entry has the index std::size(kPapers), which PaperChosen takes as no fixed size
    // and SizeTyped falls back to.
    paperCombo->addItem(QStringLiteral("自定义"));
    orientationCombo = new QComboBox(this);
    orientationCombo->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    widthSpin = PageSpin(this, 10);
    heightSpin = PageSpin(this, 10);
    // The spin boxes are kept in the order left, top, right, bottom, which OnOK and
    // EditTemplatePage rely on. The loop takes each pointer by reference so that the new boxes
    // land in the array.
    for (QDoubleSpinBox*& spin : marginSpins)
        spin = PageSpin(this, 0);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("纸张："), paperCombo);
    form->addRow(QStringLiteral("方向："), orientationCombo);
    form->addRow(QStringLiteral("宽度："), widthSpin);
    form->addRow(QStringLiteral("高度："), heightSpin);
    form->addRow(QStringLiteral("左边距："), marginSpins[0]);
    form->addRow(QStringLiteral("上边距："), marginSpins[1]);
    form->addRow(QStringLiteral("右边距："), marginSpins[2]);
    form->addRow(QStringLiteral("下边距："), marginSpins[3]);
    // The activated signal comes only from the user and editingFinished only from the spin boxes'
    // own input, so PaperChosen and SizeTyped can set each other's widgets without calling each
    // other in a loop.
    connect(paperCombo, &QComboBox::activated, this, &CDialogTemplatePageSetup::PaperChosen);
    connect(orientationCombo, &QComboBox::activated, this,
            [this] { PaperChosen(paperCombo->currentIndex()); });
    connect(widthSpin, &QDoubleSpinBox::editingFinished, this, &CDialogTemplatePageSetup::SizeTyped);
    connect(heightSpin, &QDoubleSpinBox::editingFinished, this, &CDialogTemplatePageSetup::SizeTyped);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &CDialogTemplatePageSetup::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void CDialogTemplatePageSetup::PaperChosen(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kPapers))) {
        // "自定义": the size stays, only the orientation turns it.
        const double a = widthSpin->value(), b = heightSpin->value();
        const bool landscape = orientationCombo->currentIndex() == 1;
        widthSpin->setValue(landscape ? std::max(a, b) : std::min(a, b));
        heightSpin->setValue(landscape ? std::min(a, b) : std::max(a, b));
        return;
    }
    const Paper& p = kPapers[index];
    const bool landscape = orientationCombo->currentIndex() == 1;
    // The longer side becomes the width in landscape and the height in portrait, whichever way the
    // table lists them. A5 (148 by 210) in landscape gives 210 by 148.
    widthSpin->setValue(landscape ? std::max(p.width, p.height) : std::min(p.width, p.height));
    heightSpin->setValue(landscape ? std::min(p.width, p.height) : std::max(p.width, p.height));
}

// Brings the paper and orientation boxes in line with the size. It is also called by
// EditTemplatePage after loading a page, since setting the spin boxes from code does not trigger
// it.
void CDialogTemplatePageSetup::SizeTyped()
{
    const double w = widthSpin->value(), h = heightSpin->value();
    // Starts from the custom entry, which stays if no paper fits. Sides match within half a
    // millimetre and in either orientation, so 279 by 216 is found as Letter (215.9 by 279.4).
    int found = paperCombo->count() - 1;
    for (int i = 0; i < static_cast<int>(std::size(kPapers)); ++i) {
        const Paper& p = kPapers[i];
        if ((std::abs(p.width - w) < 0.5 && std::abs(p.height - h) < 0.5) ||
            (std::abs(p.width - h) < 0.5 && std::abs(p.height - w) < 0.5))
            found = i;
    }
    paperCombo->setCurrentIndex(found);
    // A square page counts as portrait.
    orientationCombo->setCurrentIndex(w > h ? 1 : 0);
}

// Refuses margins that leave less than 5 mm of content either way. On paper 210 wide, margins of
// 100 and 106 leave 4 and bring up the message.
void CDialogTemplatePageSetup::OnOK()
{
    const double contentWidth = widthSpin->value() - marginSpins[0]->value() - marginSpins[2]->value();
    const double contentHeight = heightSpin->value() - marginSpins[1]->value() - marginSpins[3]->value();
    if (contentWidth < 5.0 || contentHeight < 5.0) {
        ShowMessage(QStringLiteral("页边距超出了纸张，请减小页边距"));
        return;
    }
    accept();
}

// ----------------------------------------------------------------- the record source

QStringList TemplateRecordSources()
{
    // These are the values a template stores in recordSource. A further source also needs a branch
    // in both functions below, or it would show as none and offer no fields.
    return {QStringLiteral("priced"), QStringLiteral("storage")};
}

QString TemplateRecordSourceCaption(const QString& source)
{
    if (source == QStringLiteral("priced"))
        return QStringLiteral("产品明细（订单、报价单、退货单、发货单、采购单）");
    if (source == QStringLiteral("storage"))
        return QStringLiteral("库存明细（出库单、入库单）");
    return QStringLiteral("（无）");
}

// An empty list stands for no source or an unknown one; the designer's command for generating
// fields uses that to ask for a source first.
QStringList TemplateRecordSourceFields(const QString& source)
{
    if (source == QStringLiteral("priced"))
        return BillLineFieldNames(BillLineLayout::Priced);
    if (source == QStringLiteral("storage"))
        return BillLineFieldNames(BillLineLayout::Storage);
    return {};
}

CDialogTemplateQuery::CDialogTemplateQuery(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据库查询"));
    sourceCombo = new QComboBox(this);
    // The entry for no source comes first and stores an empty string, so index 0 is a usable
    // default for EditTemplateQuery.
    sourceCombo->addItem(TemplateRecordSourceCaption({}), QString());
    for (const QString& source : TemplateRecordSources())
        sourceCombo->addItem(TemplateRecordSourceCaption(source), source);
    auto* note = new QLabel(QStringLiteral("打印单据时，明细数据由单据的产品明细提供。"), this);
    note->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &CDialogTemplateQuery::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("明细数据来源："), sourceCombo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

// ----------------------------------------------------------------- the report menu's dialogs

bool EditTemplateParameters(TemplateDocument* document, QWidget* parent)
{
    using T = CDialogTemplateCollection::ColumnType;
    CDialogTemplateCollection dialog(QStringLiteral("参数集合"),
                                     {{NameWord(), T::Text, {}}, {QStringLiteral("默认值"), T::Text, {}}},
                                     parent);
    // The old name is the row's origin, so it is still known after the user has typed another one.
    for (const TemplateParameter& p : document->Template().parameters)
        dialog.AddRow({p.name, p.value}, p.name);
    dialog.newRow = [](const CDialogTemplateCollection& d) {
        return QVariantList{FirstFreeName(QStringLiteral("参数"), ColumnTexts(d, 0)), QString()};
    };
    dialog.validate = [](const CDialogTemplateCollection& d) {
        return CheckNames(ColumnTexts(d, 0), NameWord());
    };
    if (ExecModal(&dialog) != IDOK)
        return false;
    std::vector<ParameterSpec> specs;
    // Each spec pairs the old name with the new, so renaming A to B gives A as origin and B as
    // name. The name is trimmed as in the check; the default value is kept as typed, blanks
    // included.
    for (int r = 0; r < dialog.RowCount(); ++r)
        specs.push_back({dialog.Origin(r).toString(), dialog.Value(r, 0).toString().trimmed(),
                         dialog.Value(r, 1).toString()});
    return document->Edit(dialog.windowTitle(), [&](ReportTemplate& t, ControlRefs&, int&) {
        SetParameters(t, specs);
        return true;
    });
}

// Works like EditTemplateParameters with a single name column: rows keep the old field name as
// origin, and empty or repeated names are refused before the dialog closes.
bool EditTemplateFields(TemplateDocument* document, QWidget* parent)
{
    using T = CDialogTemplateCollection::ColumnType;
    CDialogTemplateCollection dialog(QStringLiteral("字段集合"), {{NameWord(), T::Text, {}}}, parent);
    for (const QString& f : document->Template().fields)
        dialog.AddRow({f}, f);
    dialog.newRow = [](const CDialogTemplateCollection& d) {
        return QVariantList{FirstFreeName(QStringLiteral("字段"), ColumnTexts(d, 0))};
    };
    dialog.validate = [](const CDialogTemplateCollection& d) {
        return CheckNames(ColumnTexts(d, 0), NameWord());
    };
    if (ExecModal(&dialog) != IDOK)
        return false;
    std::vector<FieldSpec> specs;
    for (int r = 0; r < dialog.RowCount(); ++r)
        specs.push_back({dialog.Origin(r).toString(), dialog.Value(r, 0).toString().trimmed()});
    return document->Edit(dialog.windowTitle(), [&](ReportTemplate& t, ControlRefs&, int&) {
        SetFields(t, specs);
        return true;
    });
}

bool EditTemplateGroups(TemplateDocument* document, QWidget* parent)
{
    using T = CDialogTemplateCollection::ColumnType;
    const ReportTemplate& t0 = document->Template();
    const QString fieldWord = DesignerText(DesignerWord::GroupField, true);
    CDialogTemplateCollection dialog(QStringLiteral("分组集合"),
                                     {{fieldWord, T::EditableChoice, t0.fields},
                                      {BandKindText(TemplateBandKind::GroupHeader, true), T::Check, {}},
                                      {BandKindText(TemplateBandKind::GroupFooter, true), T::Check, {}}},
                                     parent);
    for (const GroupSpec& g : TemplateGroups(t0))
        dialog.AddRow({g.field, g.header, g.footer}, g.origin);
    // The callback keeps its own copy of the field list and does not depend on the document while
    // the dialog runs.
    const QStringList fields = t0.fields;
    dialog.newRow = [fields](const CDialogTemplateCollection& d) {
        const QStringList used = ColumnTexts(d, 0);
        // Proposes the first field that is not grouped by yet. If all are used the field stays
        // empty, and CheckNames refuses it until the user fills it in.
        QString field;
        for (const QString& f : fields) {
            if (!used.contains(f, Qt::CaseInsensitive)) {
                field = f;
                break;
            }
        }
        return QVariantList{field, true, true};
    };
    dialog.validate = [fieldWord](const CDialogTemplateCollection& d) {
        return CheckNames(ColumnTexts(d, 0), fieldWord);
    };
    if (ExecModal(&dialog) != IDOK)
        return false;
    std::vector<GroupSpec> specs;
    for (int r = 0; r < dialog.RowCount(); ++r)
        specs.push_back({dialog.Origin(r).toString(), dialog.Value(r, 0).toString().trimmed(),
                         dialog.Value(r, 1).toBool(), dialog.Value(r, 2).toBool()});
    return document->Edit(dialog.windowTitle(), [&](ReportTemplate& t, ControlRefs& selection, int& band) {
        // Changing groups can add, remove or move bands, which would leave the selection and the
        // current band pointing at the wrong places.
        selection.clear();
        band = -1;
        SetGroups(t, specs);
        return true;
    });
}

bool EditTemplateColumns(TemplateDocument* document, QWidget* parent)
{
    using T = CDialogTemplateCollection::ColumnType;
    const ReportTemplate& t0 = document->Template();
    const QStringList aligns = AlignChoices();
    CDialogTemplateCollection dialog(QStringLiteral("列集合"),
                                     {{QStringLiteral("列标题"), T::Text, {}},
                                      {DesignerText(DesignerWord::Field, true), T::EditableChoice, t0.fields},
                                      {DesignerText(DesignerWord::Width, true), T::Number, {}},
                                      {DesignerText(DesignerWord::HAlign, true), T::Choice, aligns},
                                      {DesignerText(DesignerWord::Format, true),
                                       T::EditableChoice,
                                       {QString(), QStringLiteral("%.2f"), QStringLiteral("%.0f")}}},
                                     parent);
    // The alignment is shown as its text, found by using the enum value as a position in aligns.
    // The origin is the column's number rather than its title, as titles may repeat.
    for (const ColumnSpec& c : TemplateColumns(t0))
        dialog.AddRow({c.title, c.field, c.width, aligns.value(static_cast<int>(c.align)), c.format},
                      c.origin);
    const QStringList fields = t0.fields;
    dialog.newRow = [fields, aligns](const CDialogTemplateCollection& d) {
        const QStringList used = ColumnTexts(d, 1);
        QString field;
        for (const QString& f : fields) {
            if (!used.contains(f, Qt::CaseInsensitive)) {
                field = f;
                break;
            }
        }
        // A new column is titled after its field. When no unused field is left, the field stays
        // empty and the title is numbered: with 列1 taken it becomes 列2.
        const QString title =
            field.isEmpty() ? FirstFreeName(QStringLiteral("列"), ColumnTexts(d, 0)) : field;
        return QVariantList{title, field, 20.0, aligns.value(0), QString()};
    };
    // No validate callback is set for this dialog, so empty and repeated titles are accepted.
    if (ExecModal(&dialog) != IDOK)
        return false;
    std::vector<ColumnSpec> specs;
    for (int r = 0; r < dialog.RowCount(); ++r) {
        ColumnSpec c;
        // A row without an origin gets -1, which sets it apart from column 0. Testing isValid
        // matters, since toInt on an invalid QVariant would give 0.
        c.origin = dialog.Origin(r).isValid() ? dialog.Origin(r).toInt() : -1;
        c.title = dialog.Value(r, 0).toString();
        c.field = dialog.Value(r, 1).toString().trimmed();
        // Columns are at least 1 wide although the editor accepts less: 0.4 becomes 1.
        c.width = std::max(1.0, dialog.Value(r, 2).toDouble());
        // The text's position in the list gives the enum value back. A text that is not found
        // gives -1, which is raised to 0, the left alignment.
        c.align = static_cast<TemplateHAlign>(
            std::max<qsizetype>(0, aligns.indexOf(dialog.Value(r, 3).toString())));
        c.format = dialog.Value(r, 4).toString().trimmed();
        specs.push_back(c);
    }
    return document->Edit(dialog.windowTitle(), [&](ReportTemplate& t, ControlRefs& selection, int&) {
        selection.clear();
        SetColumns(t, specs);
        return true;
    });
}

// Edits only the titles, their order and the height of the title row. As newRow is not set, rows
// cannot be added or deleted, so each one stands for an existing column.
bool EditTemplateColumnTitles(TemplateDocument* document, QWidget* parent)
{
    using T = CDialogTemplateCollection::ColumnType;
    const ReportTemplate& t0 = document->Template();
    CDialogTemplateCollection dialog(QStringLiteral("列标题布局"), {{QStringLiteral("列标题"), T::Text, {}}},
                                     parent);
    const std::vector<ColumnSpec> columns = TemplateColumns(t0);
    for (const ColumnSpec& c : columns)
        dialog.AddRow({c.title}, c.origin);
    const TemplateBand* titles = t0.FindBand(TemplateBandKind::ColumnTitles);
    // A template without a title row starts from that band's default height.
    dialog.SetExtraNumber(QStringLiteral("标题行高(毫米)："),
                          titles ? titles->height : DefaultBandHeight(TemplateBandKind::ColumnTitles));
    if (ExecModal(&dialog) != IDOK)
        return false;
    std::vector<ColumnSpec> specs;
    for (int r = 0; r < dialog.RowCount(); ++r) {
        // The origin is used as an index into the columns read earlier, so a row moved in the
        // dialog brings its field, width, alignment and format along and only the title is
        // replaced.
        ColumnSpec c = columns.at(static_cast<size_t>(dialog.Origin(r).toInt()));
        c.title = dialog.Value(r, 0).toString();
        specs.push_back(c);
    }
    const double height = dialog.extraSpin->value();
    return document->Edit(dialog.windowTitle(), [&](ReportTemplate& t, ControlRefs& selection, int&) {
        selection.clear();
        SetColumns(t, specs);
        // Looked up only after SetColumns, which may change the bands; a reference taken before
        // could be stale.
        TemplateBand& band = *t.FindBand(TemplateBandKind::ColumnTitles);
        // Titles that filled the row keep filling it.
        for (TemplateControl& c : band.controls) {
            // A title whose lower edge lies within 0.01 of the row's counts as filling it. In a
            // row 8 high, a title at y 1 with height 7 becomes 9 high when the row grows to 10.
            // The height stops at 0 if the row ends above the title. Lines keep their size.
            if (c.kind != TemplateControlKind::Line && std::abs(c.y + c.height - band.height) < 0.01)
                c.height = std::max(0.0, height - c.y);
        }
        // Set only after the loop, which compares the titles with the old height.
        band.height = height;
        return true;
    });
}

bool EditTemplatePage(TemplateDocument* document, QWidget* parent)
{
    const TemplatePage page = document->Template().page;
    CDialogTemplatePageSetup dialog(parent);
    dialog.widthSpin->setValue(page.width);
    dialog.heightSpin->setValue(page.height);
    // Same order as marginSpins: left, top, right, bottom.
    const double margins[] = {page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin};
    for (int i = 0; i < 4; ++i)
        dialog.marginSpins[i]->setValue(margins[i]);
    dialog.orientationCombo->setCurrentIndex(page.width > page.height ? 1 : 0);
    dialog.SizeTyped(); // picks the paper of that size
    if (ExecModal(&dialog) != IDOK)
        return false;
    // Filled from the spin boxes alone, since the paper and orientation choices have already been
    // turned into width and height.
    TemplatePage chosen;
    chosen.width = dialog.widthSpin->value();
    chosen.height = dialog.heightSpin->value();
    chosen.leftMargin = dialog.marginSpins[0]->value();
    chosen.topMargin = dialog.marginSpins[1]->value();
    chosen.rightMargin = dialog.marginSpins[2]->value();
    chosen.bottomMargin = dialog.marginSpins[3]->value();
    return document->Edit(dialog.windowTitle(), [&](ReportTemplate& t, ControlRefs&, int&) {
        t.page = chosen;
        return true;
    });
}

bool EditTemplateQuery(TemplateDocument* document, QWidget* parent)
{
    CDialogTemplateQuery dialog(parent);
    // findData gives -1 for a source that is not in the list, and max turns that into entry 0, the
    // one for no source. Confirming the dialog then stores an empty source.
    dialog.sourceCombo->setCurrentIndex(
        std::max(0, dialog.sourceCombo->findData(document->Template().recordSource)));
    if (ExecModal(&dialog) != IDOK)
        return false;
    // Reads the entry's stored value, not its caption, as the template keeps the short source
    // name.
    const QString source = dialog.sourceCombo->currentData().toString();
    return document->Edit(dialog.windowTitle(), [&](ReportTemplate& t, ControlRefs&, int&) {
        t.recordSource = source;
        return true;
    });
}
