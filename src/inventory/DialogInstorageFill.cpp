/*
 * Edits the per-unit entries of one product on one bill, kept in the serialinput table.
 * OnInitDialog needs billId, productId, expectedCount and line set; it builds the columns, loads
 * the stored entries and adds blank ones up to the expected count. An edit in the grid passes
 * through CheckCellEdit, which writes it into rows and marks the same index in m_changed, so the
 * two vectors must keep equal length and order. OnOK writes the marked rows in one transaction,
 * whereas OnDelete changes the table at once.
 */
#include "inventory/DialogInstorageFill.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "inventory/StockBillEditor.h"
#include "lists/ListTexts.h"
#include "lists/SheetColumnStyle.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// Must stay the index of the quantity in MakeFillColumns; FillList takes every column after it for
// one of the product's own values.
constexpr int kFillQuantityColumn = 4;

std::vector<CDialogInstorageFill::FillColumn> MakeFillColumns()
{
    std::vector<CDialogInstorageFill::FillColumn> columns = {{QStringLiteral("产品名称"), -1, false},
                                                             {QStringLiteral("产品编号"), -1, false},
                                                             {QStringLiteral("规格"), -1, false},
                                                             {QStringLiteral("型号"), -1, false},
                                                             {QStringLiteral("入库数目"), -1, true}};
    // A product column is listed when it is shown or meant for filling, but can be typed in only
    // in the second case. The prefix has seven characters, so mid(7) turns "selfdef10" into index
    // 10.
    for (const ColumnFieldInfo& c : LoadProductColumns())
        if (c.dbname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive) &&
            (c.isshow != 0 || c.instoragefill != 0))
            columns.push_back({c.caption, c.dbname.mid(7).toInt(), c.instoragefill != 0, c.columntype});
    return columns;
}

// The serialinput columns an entry writes, with their values.
QVariantList EntryValues(const InStorageInfo& r)
{
    // The order must match EntryColumns item for item, as the values are bound by position: 17
    // fields, 12 own values and 3 more make 32.
    QVariantList values = {r.productid,       r.productname, r.productno,   r.specs,
                           r.producttype,     r.storagename, r.innum,       r.intime,
                           r.procpersion,     r.addpersion,  r.summary,     r.isproc,
                           r.instoragebillid, r.type,        r.productunit, r.supplierorcustomer,
                           r.billname};
    // StockLineSelfField gives a pointer through which a field can be written, so it is called on
    // a copy and the const entry stays untouched.
    InStorageInfo copy = r;
    for (int i = 0; i < 12; ++i)
        values.push_back(*StockLineSelfField(copy, i));
    values += {r.productpic, r.outnum, r.unitid};
    return values;
}

// serialinputid is left out on purpose: an insert gets its key from the database, and an update
// names it only in its where clause. The separator must stay ", " because OnOK splits the text at
// it.
QString EntryColumns()
{
    QStringList names = {QStringLiteral("productid"),       QStringLiteral("productname"),
                         QStringLiteral("productno"),       QStringLiteral("specs"),
                         QStringLiteral("producttype"),     QStringLiteral("storagename"),
                         QStringLiteral("innum"),           QStringLiteral("intime"),
                         QStringLiteral("procpersion"),     QStringLiteral("addpersion"),
                         QStringLiteral("summary"),         QStringLiteral("isproc"),
                         QStringLiteral("instoragebillid"), QStringLiteral("type"),
                         QStringLiteral("productunit"),     QStringLiteral("supplierorcustomer"),
                         QStringLiteral("billname")};
    for (int i = 0; i < 12; ++i)
        names.push_back(QStringLiteral("inproductselfdef%1").arg(i));
    names += {QStringLiteral("productpic"), QStringLiteral("outnum"), QStringLiteral("unitid")};
    return names.join(QStringLiteral(", "));
}

} // namespace

CDialogInstorageFill::CDialogInstorageFill(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("录入信息"));
    grid = new CStockLineGrid(this);
    grid->checkEdit = [this](int entry, int column, const QString& text) {
        return CheckCellEdit(entry, column, text);
    };
    statusLabel = new QLabel(this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them while the user is typing entries.
    for (QPushButton* b : {ok, remove, cancel})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDialogInstorageFill::OnOK);
    connect(remove, &QPushButton::clicked, this, &CDialogInstorageFill::OnDelete);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(statusLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(grid, 1);
    outer->addLayout(buttons);
    resize(760, 420);
}

void CDialogInstorageFill::OnInitDialog()
{
    columns = MakeFillColumns();
    // Refilled in step with the columns, so that position c describes column c.
    grid->fixedColumns.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        // The quantity sorts by value, the product's date columns by date.
        grid->InsertStyledColumn(static_cast<int>(c), columns[c].caption, Qt::AlignLeft, 100,
                                 std::make_unique<CSheetLineEditColumnStyle>(
                                     c == kFillQuantityColumn ? SheetCellOrder::Number
                                                              : CatalogueCellOrder(columns[c].columntype)));
        grid->fixedColumns.push_back(!columns[c].editable);
    }
    // Loading comes first because the padding starts at the number of stored entries: with 3
    // stored and 5 expected two blanks are added, with 5 or more stored none.
    LoadSerialInputs();
    // A stored bill offers an entry for every unit still missing.
    if (billId > 0 && productId > 0)
        for (int i = static_cast<int>(rows.size()); i < expectedCount; ++i) {
            // The copy brings the product and bill texts along. Its id must become 0, since the
            // line's instorageid is no serialinput key and OnOK would take a positive one for an
            // entry to update.
            InStorageInfo entry = line;
            entry.instorageid = 0;
            entry.productid = productId;
            entry.instoragebillid = billId;
            entry.innum = 1.0;
            entry.outnum = 0.0;
            rows.push_back(entry);
        }
    // Sized after the padding so that each row has a mark. A blank entry starts unmarked and is
    // not stored until something is typed into it.
    m_changed.assign(rows.size(), false);
    FillList();
}

// Replaces rows with the stored entries; without a login, or after a failed query, rows stays
// empty.
void CDialogInstorageFill::LoadSerialInputs()
{
    rows.clear();
    if (!g_currentUser.loggedIn)
        return;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select * from serialinput where productid = ? and instoragebillid = ?"),
            {productId, billId})) {
        ShowMessage(QStringLiteral("查询数据库serialinput失败"));
        return;
    }
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        InStorageInfo r;
        // The key of the entry goes into instorageid, where a value above 0 tells OnOK, OnDelete
        // and StatusText that the entry is stored.
        g_localDb.GetIntField(QStringLiteral("serialinputid"), &r.instorageid);
        g_localDb.GetIntField(QStringLiteral("productid"), &r.productid);
        g_localDb.GetStringField(QStringLiteral("productname"), &r.productname);
        g_localDb.GetStringField(QStringLiteral("productno"), &r.productno);
        g_localDb.GetStringField(QStringLiteral("specs"), &r.specs);
        g_localDb.GetStringField(QStringLiteral("producttype"), &r.producttype);
        g_localDb.GetStringField(QStringLiteral("storagename"), &r.storagename);
        g_localDb.GetFloatField(QStringLiteral("innum"), &r.innum);
        g_localDb.GetStringField(QStringLiteral("intime"), &r.intime);
        g_localDb.GetStringField(QStringLiteral("procpersion"), &r.procpersion);
        g_localDb.GetStringField(QStringLiteral("addpersion"), &r.addpersion);
        g_localDb.GetStringField(QStringLiteral("summary"), &r.summary);
        g_localDb.GetIntField(QStringLiteral("isproc"), &r.isproc);
        g_localDb.GetIntField(QStringLiteral("instoragebillid"), &r.instoragebillid);
        g_localDb.GetIntField(QStringLiteral("type"), &r.type);
        g_localDb.GetStringField(QStringLiteral("productunit"), &r.productunit);
        g_localDb.GetStringField(QStringLiteral("supplierorcustomer"), &r.supplierorcustomer);
        g_localDb.GetStringField(QStringLiteral("billname"), &r.billname);
        for (int i = 0; i < 12; ++i)
            g_localDb.GetStringField(QStringLiteral("inproductselfdef%1").arg(i), StockLineSelfField(r, i));
        g_localDb.GetStringField(QStringLiteral("productpic"), &r.productpic);
        g_localDb.GetFloatField(QStringLiteral("outnum"), &r.outnum);
        g_localDb.GetIntField(QStringLiteral("unitid"), &r.unitid);
        // Type 0 takes the quantity in, type 1 the quantity out, and other types give 0.
        // EntryValues does not write num back.
        r.num = r.type == 0 ? r.innum : (r.type == 1 ? r.outnum : 0.0);
        rows.push_back(r);
    }
}

void CDialogInstorageFill::FillList()
{
    // row is the place in the grid and entry the index in rows; texts go to the first, data comes
    // from the second.
    grid->ShowLines(static_cast<int>(rows.size()), [this](int row, int entry) {
        InStorageInfo& r = rows[static_cast<size_t>(entry)];
        grid->SetItemText(row, 0, r.productname);
        grid->SetItemText(row, 1, r.productno);
        grid->SetItemText(row, 2, r.specs);
        grid->SetItemText(row, 3, r.producttype);
        grid->SetItemText(row, kFillQuantityColumn, QuantityText(r.innum));
        // An index without a matching field gives a null pointer, and the cell is left alone.
        for (size_t c = kFillQuantityColumn + 1; c < columns.size(); ++c)
            if (const QString* value = StockLineSelfField(r, columns[c].selfIndex))
                grid->SetItemText(row, static_cast<int>(c), *value);
    });
    // Renewed with each fill, so the counts also follow a deletion.
    statusLabel->setText(StatusText());
}

// False refuses the edit and leaves the entry as it was; true means the value is already in rows.
// A bad index or a fixed column is refused without a message.
bool CDialogInstorageFill::CheckCellEdit(int entry, int column, const QString& text)
{
    if (entry < 0 || entry >= static_cast<int>(rows.size()) || column < 0 ||
        column >= static_cast<int>(columns.size()) || !columns[static_cast<size_t>(column)].editable)
        return false;
    InStorageInfo& r = rows[static_cast<size_t>(entry)];
    if (column == kFillQuantityColumn) {
        const std::optional<double> value = ParseTypedNumber(text);
        if (!value) {
            ShowMessage(TypedNumberRefusedText(QStringLiteral("入库数目"), text));
            return false;
        }
        // Parsing alone lets 0 and negative numbers through, so "0" is read as a number and then
        // refused here.
        if (*value <= 0.0) {
            ShowMessage(QStringLiteral("入库数目应该大于0"));
            return false;
        }
        r.innum = *value;
    } else if (QString* field = StockLineSelfField(r, columns[static_cast<size_t>(column)].selfIndex)) {
        *field = text;
    }
    // Reached only when the text was not refused. Without the mark OnOK would skip the row.
    m_changed[static_cast<size_t>(entry)] = true;
    return true;
}

// Counts entries by their stored key, so 5 expected with 3 stored and 2 blank reads 5, 3, 2.
// Typing into a blank does not change the counts.
QString CDialogInstorageFill::StatusText() const
{
    int entered = 0;
    for (const InStorageInfo& r : rows)
        entered += r.instorageid > 0 ? 1 : 0;
    return QStringLiteral("应该录入: %1, 已经录入: %2, 还应录入: %3")
        .arg(expectedCount)
        .arg(entered)
        .arg(expectedCount - entered);
}

void CDialogInstorageFill::OnOK()
{
    // Both statements are built from this one list, so the number of placeholders follows the
    // number of columns.
    const QString columnList = EntryColumns();
    const QStringList names = columnList.split(QStringLiteral(", "));
    const QString placeholders = QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    // New keys are held here until the commit has succeeded. Put into rows earlier, they would
    // survive a rollback, and the next attempt would update entries that do not exist instead of
    // inserting them.
    std::vector<int> newIds(rows.size(), 0);
    bool ok = false;
    {
        DbTransaction transaction;
        ok = transaction.ok();
        // ok is part of the loop condition, so the first failed statement ends the loop and the
        // commit below is skipped.
        for (size_t i = 0; ok && i < rows.size(); ++i) {
            if (!m_changed[i])
                continue; // nothing typed: a blank entry stays missing
            const InStorageInfo& r = rows[i];
            if (r.instorageid > 0) {
                // The key is bound last because its placeholder stands in the where clause, after
                // those of the 32 columns.
                QVariantList values = EntryValues(r);
                values.push_back(r.instorageid);
                QStringList sets;
                for (const QString& n : names)
                    sets.push_back(n + QStringLiteral(" = ?"));
                ok = g_localDb.Execute(QStringLiteral("update serialinput set ") +
                                           sets.join(QStringLiteral(", ")) +
                                           QStringLiteral(" where serialinputid = ?"),
                                       values);
            } else {
                ok = g_localDb.Execute(QStringLiteral("insert into serialinput (") + columnList +
                                           QStringLiteral(") values (") + placeholders + QStringLiteral(")"),
                                       EntryValues(r));
                // Read straight after the insert, since the next one replaces the last row id.
                newIds[i] = ok ? static_cast<int>(g_localDb.GetLastInsertRowId()) : 0;
            }
        }
        ok = ok && transaction.Commit();
    }
    // Told once the transaction is over: nothing is held while the message is up.
    if (!ok) {
        ShowMessage(QStringLiteral("保存录入信息失败"));
        return;
    }
    // Only rows inserted in this run have a key here; updated and skipped ones hold 0 and keep the
    // id they had.
    for (size_t i = 0; i < rows.size(); ++i)
        if (newIds[i] > 0)
            rows[i].instorageid = newIds[i];
    accept();
}

void CDialogInstorageFill::OnDelete()
{
    const int entry = grid->GetChosenLine();
    if (entry < 0 || entry >= static_cast<int>(rows.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const int id = rows[static_cast<size_t>(entry)].instorageid;
    // A stored entry is deleted at once, outside any transaction of OnOK, so closing with "取消"
    // does not bring it back. If the delete fails, the entry stays in the list.
    if (id > 0 && !g_localDb.Execute(QStringLiteral("delete from serialinput where serialinputid = ?"), {id}))
        return;
    // Both vectors lose the same index, otherwise the marks would slip: after removing entry 1 of
    // three, the former entry 2 becomes 1 and its mark must move with it. No blank takes its place
    // until the dialog is initialised again.
    rows.erase(rows.begin() + entry);
    m_changed.erase(m_changed.begin() + entry);
    FillList();
}
