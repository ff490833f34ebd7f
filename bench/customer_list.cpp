// The customer list with a big customer base: a bare prepared SELECT stepping the customers
// (20 text columns) into memory, next to the customer view's real load of the same customers
// into its list and a sort by company name; a header filter over the loaded rows; an Excel
// import of 10,000 rows and an export of every row. Then the list's commands over many selected
// rows, each beside the list's own load + fill: the check 指定领用人 runs before its dialog over
// every row unsorted and sorted, 指定领用人 end to end, the export of the contact persons of
// 20,000 rows unsorted and sorted, and a column shown after the load, sorted and filtered, beside
// the same after a new query. Prints times, memory and the statements the commands ran.
//
//     bench_customer_list [customers] [import rows] [runs]   (defaults 100000, 10000 and 3)
//
// `runs` is the number of runs of each command over many rows (one is enough where a command
// takes minutes, as it did when it ran a statement per customer).
#include "common/DialogListHeadSet.h"
#include "customers/CustomerExcel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerSearchConditions.h"
#include "customers/CustomerView.h"
#include "customers/DialogExportImportType.h"
#include "customers/DialogQueryCustomer.h"
#include "customers/DialogSelectSeller.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"

#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace {

// The text columns the bare scan reads: the ones a customer list shows most.
const char* const kTextColumns[20] = {"contactor",    "companyname",   "protectkeywords", "hotcustomer",
                                      "customertype", "customerstate", "fromwhere",       "valueeval",
                                      "isshare",      "processor",     "seller",          "phone",
                                      "fax",          "email",         "addtime",         "begowntime",
                                      "address",      "zip",           "industry",        "area"};

long ProcStatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a new measure of the process's peak resident size (VmHWM).
void ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QVariantList RandomCustomer(std::mt19937& rng, int r)
{
    static const char* const family[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    static const char* const words[] = {"科技", "贸易", "电子", "机械", "食品", "服装", "建材", "化工"};
    static const char* const cities[] = {"北京市", "上海市", "广州市", "深圳市", "杭州市", "成都市"};
    static const char* const sellers[] = {"admin", "张三", "李四", "王五"};
    auto pick = [&](auto& list) { return QString::fromUtf8(list[rng() % std::size(list)]); };
    QVariantList v;
    v << QString(pick(family) + QStringLiteral("经理"));
    v << QString(pick(cities) + pick(words) + QStringLiteral("有限公司%1").arg(r));
    v << pick(words);
    v << (rng() % 5 == 0 ? QStringLiteral("是") : QStringLiteral("否"));
    v << (rng() % 2 ? QStringLiteral("VIP客户") : QStringLiteral("普通客户"));
    v << (rng() % 2 ? QStringLiteral("成交客户") : QStringLiteral("潜在客户"));
    v << QStringLiteral("网络");
    v << QStringLiteral("A");
    v << (rng() % 10 == 0 ? QStringLiteral("李四;王五;") : QString());
    v << pick(sellers);
    v << pick(sellers);
    v << QStringLiteral("0%1-%2").arg(rng() % 900 + 100).arg(rng() % 90000000 + 10000000);
    v << QStringLiteral("0%1-%2").arg(rng() % 900 + 100).arg(rng() % 90000000 + 10000000);
    v << QStringLiteral("user%1@example.com").arg(rng() % 100000);
    v << QStringLiteral("2013-%1-%2 10:20:30")
             .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
             .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
    v << QStringLiteral("2014-%1-%2")
             .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
             .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
    v << QString(pick(cities) + QStringLiteral("中山路%1号").arg(rng() % 999));
    v << QString::number(rng() % 900000 + 100000);
    v << pick(words);
    v << pick(cities);
    return v;
}

void CreateCustomers(int n)
{
    std::mt19937 rng(42);
    QString insert = QStringLiteral("insert into customers (");
    for (int i = 0; i < 20; ++i)
        insert += (i ? QStringLiteral(", ") : QString()) + QLatin1String(kTextColumns[i]);
    insert += QStringLiteral(") values (?");
    for (int i = 1; i < 20; ++i)
        insert += QStringLiteral(", ?");
    insert += QStringLiteral(")");
    DbTransaction transaction;
    for (int r = 0; r < n; ++r)
        g_localDb.ExecSql(insert, RandomCustomer(rng, r));
    transaction.Commit();
}

// The bare scan: one prepared statement stepped into 20 strings a row, nothing else; with a
// pattern, the search's LIKE on the company name. Timed into `times` (opening the file and
// freeing the rows left out).
void BareScan(const QString& path, const QString& pattern, size_t* rowCount, RunTimes* times)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString sql = QStringLiteral("select ");
    for (int i = 0; i < 20; ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + QLatin1String(kTextColumns[i]);
    sql += QStringLiteral(" from customers");
    if (!pattern.isEmpty())
        sql += QStringLiteral(" where companyname like ? escape '\\'");
    const QByteArray bound = pattern.toUtf8();
    std::vector<std::array<QString, 20>> rows;
    times->Run([&] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (!pattern.isEmpty())
            sqlite3_bind_text(stmt, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::array<QString, 20> row;
            for (int i = 0; i < 20; ++i)
                row[static_cast<size_t>(i)] =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                      sqlite3_column_bytes(stmt, i));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
    });
    *rowCount = rows.size();
    sqlite3_close(db);
}

// One contact person for each customer.
void CreateContactors(int n)
{
    DbTransaction transaction;
    for (int r = 1; r <= n; ++r)
        g_localDb.ExecSql(
            QStringLiteral("insert into contactor (customerid, contactorname, mobilephone, email) "
                           "values (?, ?, ?, ?)"),
            {r, QStringLiteral("联系人%1").arg(r), QStringLiteral("139%1").arg(r, 8, 10, QLatin1Char('0')),
             QStringLiteral("c%1@example.com").arg(r)});
    transaction.Commit();
}

// Counts the statements the program's connection starts while it lives.
class StatementCount
{
public:
    StatementCount() { sqlite3_trace_v2(Handle(), SQLITE_TRACE_STMT, &Trace, this); }
    ~StatementCount() { sqlite3_trace_v2(Handle(), 0, nullptr, nullptr); }
    StatementCount(const StatementCount&) = delete;
    StatementCount& operator=(const StatementCount&) = delete;
    int count = 0;

private:
    static sqlite3* Handle() { return g_localDb.Connection().Handle(); }
    static int Trace(unsigned, void* self, void*, void*)
    {
        ++static_cast<StatementCount*>(self)->count;
        return 0;
    }
};

// The column of the list that shows the catalogue entry `item`.
ReportColumn* ColumnOfItem(CCustomerList* list, int item)
{
    for (int i = 0; i < list->GetColumns()->GetCount(); ++i)
        if (list->GetColumns()->GetAt(i)->GetItemIndex() == item)
            return list->GetColumns()->GetAt(i);
    return nullptr;
}

// Selects the first `rows` rows the list shows, as the user selects them with the mouse.
void SelectFirstRows(CCustomerList* list, int rows)
{
    list->clearSelection();
    QAbstractItemModel* model = list->GetModel();
    const int last = std::min(rows, model->rowCount()) - 1;
    list->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(last, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// "设置": shows or hides the column of that caption through the dialog, as the user ticks it.
void SetColumnShown(CCustomerView& view, const QString& caption, bool shown)
{
    SetModalHook([&](QDialog* dialog) {
        auto* heads = qobject_cast<CDialogListHeadSet*>(dialog);
        if (!heads)
            return static_cast<int>(IDCANCEL);
        for (QListWidgetItem* item : heads->checkList->findItems(caption, Qt::MatchExactly))
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        heads->OnOK();
        return static_cast<int>(IDOK);
    });
    view.OnColumnSettings();
    SetModalHook(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int customers = CountArgument(argc, argv, 1, 100000);
    const int importRows = CountArgument(argc, argv, 2, 10000);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    CreateCustomers(customers);
    CreateContactors(customers);

    // Timed figures are the median of kBenchRuns runs (BenchTiming.h).
    constexpr int kRuns = kBenchRuns;
    size_t bareRows = 0;
    RunTimes bare;
    for (int run = 0; run < kRuns; ++run)
        BareScan(path, QString(), &bareRows, &bare);

    const double rssBefore = ProcStatusKb("VmRSS:") / 1024.0;
    CCustomerView view;
    view.resize(1400, 900);
    view.show();
    QCoreApplication::processEvents();
    RunTimes load;
    double rssLoaded = 0;
    for (int run = 0; run < kRuns; ++run) {
        load.Run([&] {
            view.QueryCustomers();
            view.FillReport();
            QCoreApplication::processEvents();
        });
        if (run == 0)
            rssLoaded = ProcStatusKb("VmRSS:") / 1024.0;
    }

    CCustomerList* list = view.Customers();
    ReportColumn* company = nullptr;
    for (int i = 0; i < list->GetColumns()->GetCount(); ++i)
        if (list->GetColumns()->GetAt(i)->GetItemIndex() == 1)
            company = list->GetColumns()->GetAt(i);
    RunTimes sort;
    for (int run = 0; run < kRuns; ++run)
        sort.Run([&] {
            list->SetSortColumn(company, run % 2 == 0);
            list->Populate();
            QCoreApplication::processEvents();
        });
    list->SetSortColumn(company, true);
    list->Populate();

    RunTimes filter;
    int filteredRows = 0;
    for (int run = 0; run < kRuns; ++run) {
        filter.Run([&] {
            list->filters.push_back(MakeTextColumnFilter(17, QStringLiteral("地址"), QStringLiteral("上海")));
            list->ApplyColumnFilters();
            view.RefreshCountLine();
            QCoreApplication::processEvents();
        });
        filteredRows = list->GetRowCount();
        list->filters.clear();
        list->ApplyColumnFilters();
    }

    // The commands over many selected rows. Every figure below stands beside the list's own
    // load + fill of this run.
    const int commandRuns = std::max(1, CountArgument(argc, argv, 3, kRuns));
    const double loadFill = load.WallMs();
    const double loadFillCpu = load.CpuMs();
    auto beside = [&](const char* what, const RunTimes& t) {
        std::printf("%-34s %10.1f %10.1f   x load+fill %5.2f (cpu %5.2f)\n", what, t.WallMs(), t.CpuMs(),
                    t.WallMs() / loadFill, t.CpuMs() / loadFillCpu);
    };
    SetMessageHook([](const QString&, unsigned, const QString&) { return static_cast<int>(IDOK); });

    // The check 指定领用人 runs for every selected row before its dialog (the dialog cancelled).
    auto checkBeforeDialog = [&](int* statements) {
        SetModalHook([](QDialog*) { return static_cast<int>(IDCANCEL); });
        RunTimes t;
        for (int run = 0; run < commandRuns; ++run) {
            StatementCount counted;
            t.Run([&] { AssignCustomerOwner(list, &view); });
            *statements = counted.count;
        }
        SetModalHook(nullptr);
        return t;
    };
    list->SetSortColumn(nullptr, true);
    view.QueryCustomers();
    view.FillReport();
    list->selectAll();
    const size_t selectedAll = list->GetSelectedRecords().size();
    int checkStatementsUnsorted = 0;
    const RunTimes checkUnsorted = checkBeforeDialog(&checkStatementsUnsorted);
    list->SetSortColumn(company, true);
    list->Populate();
    list->selectAll();
    int checkStatementsSorted = 0;
    const RunTimes checkSorted = checkBeforeDialog(&checkStatementsSorted);

    // 指定领用人 end to end over every row, sorted: the owners alternate so that each run writes.
    RunTimes assign;
    int assignStatements = 0;
    for (int run = 0; run < commandRuns; ++run) {
        const QString owner = run % 2 ? QStringLiteral("李四") : QStringLiteral("张三");
        SetModalHook([&owner](QDialog* dialog) {
            if (auto* seller = qobject_cast<CDialogSelectSeller*>(dialog))
                seller->chosenOwner = owner;
            return static_cast<int>(IDOK);
        });
        StatementCount counted;
        assign.Run([&] {
            view.OnAssignOwner();
            QCoreApplication::processEvents();
        });
        assignStatements = counted.count;
        SetModalHook(nullptr);
    }

    // 导出所选 of the contact persons of 20,000 rows, unsorted and sorted.
    const QString contactsFile = g_appDir + QStringLiteral("/contacts.xlsx");
    SetPickHook([&contactsFile](PickKind, const QString&, const QString&) { return contactsFile; });
    auto exportContacts = [&]() {
        SetModalHook([](QDialog* dialog) {
            if (auto* kind = qobject_cast<CDialogExportImportType*>(dialog))
                kind->kind = 1;
            return static_cast<int>(IDOK);
        });
        RunTimes t;
        for (int run = 0; run < commandRuns; ++run)
            t.Run([&] { view.OnExportSelectedToExcel(); });
        SetModalHook(nullptr);
        return t;
    };
    constexpr int kExportedRows = 20000;
    list->SetSortColumn(nullptr, true);
    list->Populate();
    SelectFirstRows(list, kExportedRows);
    const RunTimes contactsUnsorted = exportContacts();
    list->SetSortColumn(company, true);
    list->Populate();
    SelectFirstRows(list, kExportedRows);
    const RunTimes contactsSorted = exportContacts();
    SetPickHook(nullptr);
    list->clearSelection();
    list->SetSortColumn(nullptr, true); // 设置 makes the columns again

    // A column shown after the load (地址, hidden through 设置 before the query, shown through
    // 设置 after it), sorted and filtered; then the same after a new query.
    const QString address = QStringLiteral("地址");
    SetColumnShown(view, address, false);
    view.QueryCustomers();
    view.FillReport();
    RunTimes show;
    show.Run([&] {
        SetColumnShown(view, address, true);
        QCoreApplication::processEvents();
    });
    auto sortAndFilter = [&](RunTimes* sorted, RunTimes* filtered) {
        ReportColumn* column = ColumnOfItem(list, 17);
        for (int run = 0; run < kRuns; ++run)
            sorted->Run([&] {
                list->SetSortColumn(column, run % 2 == 0);
                list->Populate();
                QCoreApplication::processEvents();
            });
        list->SetSortColumn(nullptr, true);
        for (int run = 0; run < kRuns; ++run) {
            filtered->Run([&] {
                list->filters.push_back(MakeTextColumnFilter(17, address, QStringLiteral("上海")));
                list->ApplyColumnFilters();
                view.RefreshCountLine();
                QCoreApplication::processEvents();
            });
            list->filters.clear();
            list->ApplyColumnFilters();
        }
    };
    RunTimes shownSort, shownFilter, querySort, queryFilter;
    sortAndFilter(&shownSort, &shownFilter);
    view.QueryCustomers();
    view.FillReport();
    sortAndFilter(&querySort, &queryFilter);
    SetMessageHook(nullptr);

    // Export: every row the list shows through the list's export command (kind "客户", the file
    // picker and the messages answered), written to .xlsx. Its peak memory is the process's
    // highest resident size while it runs (the peak is reset before it starts).
    const QString exported = g_appDir + QStringLiteral("/export.xlsx");
    SetModalHook([](QDialog*) { return static_cast<int>(IDOK); });
    SetPickHook([&exported](PickKind, const QString&, const QString&) { return exported; });
    QStringList exportMessages;
    SetMessageHook([&exportMessages](const QString& text, unsigned, const QString&) {
        exportMessages << text;
        return static_cast<int>(IDOK);
    });
    const std::vector<ReportRecord*> shown = list->ShownRecords();
    ResetPeakMemory();
    const double rssBeforeExport = ProcStatusKb("VmRSS:") / 1024.0;
    RunTimes exportTime;
    exportTime.Run([&] { ExportCustomerRecords(list, shown, &view); });
    const double exportPeak = ProcStatusKb("VmHWM:") / 1024.0;
    SetModalHook(nullptr);
    SetPickHook(nullptr);
    SetMessageHook(nullptr);
    QStringList captions;
    std::vector<QStringList> rows;
    CustomerExportRows({}, list->appliedColumns, &captions, &rows);
    WorkbookError werror = WorkbookError::None;

    // Import: a 10,000-row sheet of new companies, read and written in one transaction.
    std::mt19937 rng(7);
    std::vector<QStringList> sheet;
    for (int r = 0; r < importRows; ++r) {
        const QVariantList v = RandomCustomer(rng, customers + r);
        QStringList cells;
        for (int i = 0; i < captions.size(); ++i)
            cells << QString();
        cells[0] = v[0].toString();
        cells[1] = v[1].toString();
        cells[12] = v[11].toString(); // 电话
        cells[17] = v[16].toString(); // 地址
        sheet.push_back(cells);
    }
    QStringList importCaptions = captions;
    importCaptions.removeAll(QStringLiteral("添加时间"));
    importCaptions.removeAll(QStringLiteral("领用时间"));
    std::vector<QStringList> importSheet;
    for (const QStringList& row : sheet) {
        QStringList cells;
        for (const QString& caption : importCaptions)
            cells << row.value(captions.indexOf(caption));
        importSheet.push_back(cells);
    }
    const QString importPath = g_appDir + QStringLiteral("/import.xlsx");
    WriteXlsxSheet(importPath, CustomerSheetName(), importCaptions, importSheet, &werror);
    ImportOutcome outcome;
    RunTimes importTime;
    importTime.Run([&] {
        std::vector<QStringList> read;
        ReadWorkbookSheet(importPath, CustomerSheetName(), &read, &werror);
        std::vector<CustomerInfo> added;
        outcome = ImportCustomerSheet(read, list->appliedColumns, &added);
    });

    std::printf("median of %d runs each (export and import: one run); wall-clock ms, then the "
                "thread's CPU ms\n",
                kRuns);
    std::printf("customers                      %10zu\n", bareRows);
    std::printf("bare SQLite scan               %10.1f %10.1f\n", bare.WallMs(), bare.CpuMs());
    std::printf("view load + fill               %10.1f %10.1f\n", load.WallMs(), load.CpuMs());
    std::printf("sort by company                %10.1f %10.1f\n", sort.WallMs(), sort.CpuMs());
    std::printf("(load + sort) / bare scan      %10.2f %10.2f\n",
                (load.WallMs() + sort.WallMs()) / bare.WallMs(),
                (load.CpuMs() + sort.CpuMs()) / bare.CpuMs());
    std::printf("list MB (RSS growth)           %10.1f\n", rssLoaded - rssBefore);
    std::printf("header filter (%6d left)    %10.1f %10.1f\n", filteredRows, filter.WallMs(), filter.CpuMs());
    std::printf("export %zu rows            %10.1f %10.1f   (%s)\n", shown.size(), exportTime.WallMs(),
                exportTime.CpuMs(), qPrintable(exportMessages.join(QStringLiteral(" / "))));
    std::printf("export peak MB (before %.1f)   %10.1f\n", rssBeforeExport, exportPeak);
    std::printf("import %d rows (%d written, stop %d) %10.1f %10.1f\n", importRows, outcome.written,
                outcome.stoppedAtRow, importTime.WallMs(), importTime.CpuMs());

    std::printf("\ncommands over selected rows, wall-clock ms and CPU ms, each beside the load + fill "
                "(%.1f ms, CPU %.1f ms)\n",
                loadFill, loadFillCpu);
    std::printf("selected rows                     %10zu\n", selectedAll);
    beside("check of 指定领用人, unsorted", checkUnsorted);
    beside("check of 指定领用人, sorted", checkSorted);
    std::printf("  sorted / unsorted                %10.2f %10.2f\n",
                checkSorted.WallMs() / checkUnsorted.WallMs(), checkSorted.CpuMs() / checkUnsorted.CpuMs());
    std::printf("  statements: unsorted %d, sorted %d (%.2f per 256 rows)\n", checkStatementsUnsorted,
                checkStatementsSorted, checkStatementsSorted * 256.0 / std::max<size_t>(selectedAll, 1));
    beside("指定领用人 end to end, sorted", assign);
    std::printf("  statements: %d (%.2f per 256 rows)\n", assignStatements,
                assignStatements * 256.0 / std::max<size_t>(selectedAll, 1));
    beside("export contact persons, unsorted", contactsUnsorted);
    beside("export contact persons, sorted", contactsSorted);
    std::printf("  sorted / unsorted                %10.2f %10.2f\n",
                contactsSorted.WallMs() / contactsUnsorted.WallMs(),
                contactsSorted.CpuMs() / contactsUnsorted.CpuMs());
    beside("show a column after the load", show);
    beside("sort it, shown after the load", shownSort);
    beside("sort it, after a new query", querySort);
    std::printf("  shown after the load / new query %10.2f %10.2f\n", shownSort.WallMs() / querySort.WallMs(),
                shownSort.CpuMs() / querySort.CpuMs());
    beside("filter it, shown after the load", shownFilter);
    beside("filter it, after a new query", queryFilter);
    std::printf("  shown after the load / new query %10.2f %10.2f\n",
                shownFilter.WallMs() / queryFilter.WallMs(), shownFilter.CpuMs() / queryFilter.CpuMs());

    // The customer search window: a search by company name through its real query path (the
    // condition, the load into records and the list fill), beside the bare scan of the same rows.
    SeedConfigTables();
    for (const QString& text : {QStringLiteral("有限公司4711"), QStringLiteral("上海市")}) {
        for (int member = 0; member < 2; ++member) {
            g_currentUser.name = member ? QStringLiteral("张三") : QStringLiteral("admin");
            g_currentUser.rightId = member ? 2 : -1;
            CDialogQueryCustomer search;
            search.OnInitDialog();
            for (size_t i = 0; i < search.queryFields.size(); ++i)
                if (search.queryFields[i].databasecolumnname == QLatin1String("companyname"))
                    search.fieldBox->setCurrentIndex(static_cast<int>(i));
            search.conditionEdit->setText(text);
            RunTimes searchTime, bareSearch;
            size_t bareFound = 0;
            for (int run = 0; run < kRuns; ++run) {
                searchTime.Run([&] { search.OnQuery(); });
                BareScan(path, LikeContainsPattern(text), &bareFound, &bareSearch);
            }
            std::printf("search %-8s %-12s %6zu rows: %8.1f ms, CPU %8.1f ms (bare scan %6zu rows %8.1f ms, "
                        "CPU %8.1f ms)\n",
                        member ? "member" : "admin", qPrintable(text), search.list->loadedRows.size(),
                        searchTime.WallMs(), searchTime.CpuMs(), bareFound, bareSearch.WallMs(),
                        bareSearch.CpuMs());
        }
    }
    g_localDb.Close();
    return 0;
}
