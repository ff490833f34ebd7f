// Fills a CMyReport with customer-like rows (20 columns), sorts it by a text column and scrolls
// to the end, next to the time of reading the same rows from SQLite. Prints times and memory.
#include "data/LocalDatabase.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/report/ReportColumns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

// Twenty values in the order the list shows them: 15 texts, 3 dates, the balance and the id. In
// the table the id comes first instead.
struct BenchCustomer
{
    QString texts[15];
    QString dates[3];
    double balance = 0;
    int customerid = 0;
};

// Position i names the column of texts[i]. The names serve both to create the table and to read it
// back, while the insert goes by position alone, so reordering them also means reordering the
// values in CreateRows.
const char* const kTextColumns[15] = {"compname",     "contactname", "phone",   "mobile",   "address",
                                      "customertype", "source",      "state",   "industry", "area",
                                      "email",        "qq",          "website", "seller",   "summary"};
const char* const kDateColumns[3] = {"addtime", "lastcontact", "birthday"};

class CBenchRecord : public CMessageRecord
{
public:
    explicit CBenchRecord(const BenchCustomer& row);
};

// The cell table is built on the first call and shared by every record after that. Its order fixes
// the item indexes: texts 0 to 14, dates 15 to 17, balance 18, id 19. main gives its columns the
// same numbers through itemIndex.
const RecordCells<BenchCustomer>& Cells()
{
    static const RecordCells<BenchCustomer> cells = [] {
        RecordCells<BenchCustomer> c{};
        std::vector<RecordCell<BenchCustomer>> more;
        // Each lambda captures i by value, because it runs long after the loop variable is gone.
        for (int i = 0; i < 15; ++i)
            more.push_back(Cell::Custom<BenchCustomer>(
                [i](CMessageRecord* r, const BenchCustomer& b) -> ReportRecordItem* {
                    return r->AddText(b.texts[i]);
                }));
        for (int i = 0; i < 3; ++i)
            more.push_back(Cell::Custom<BenchCustomer>([i](CMessageRecord* r, const BenchCustomer& b) {
                return r->AddDate(b.dates[i], QStringLiteral("%Y-%m-%d"), DateFallback::RawText);
            }));
        more.push_back(Cell::Money(&BenchCustomer::balance));
        more.push_back(Cell::Number(&BenchCustomer::customerid));
        c += more;
        return c;
    }();
    return cells;
}

CBenchRecord::CBenchRecord(const BenchCustomer& row)
{
    Cells().Build(this, row);
}

// Finds the line that starts with key and returns its number: for "VmRSS:   20480 kB" the key is
// cut off, the rest trimmed, and the first word gives 20480. The key has to include the colon.
// Returns -1 when the file cannot be opened or has no such line.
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

// Builds the table anew with n rows. The seed restarts on each call, so a smaller table holds the
// same rows as the beginning of a larger one.
void CreateRows(int n)
{
    static const char* const family[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    static const char* const words[] = {"科技", "贸易", "电子", "机械", "食品", "服装", "建材", "化工"};
    static const char* const cities[] = {"北京市", "上海市", "广州市", "深圳市", "杭州市", "成都市"};
    std::mt19937 rng(42);
    // main calls this once per size on the same database, so the table of the previous size has to
    // go first.
    g_localDb.ExecSql(QStringLiteral("drop table if exists benchcustomers"));
    QString sql = QStringLiteral("create table benchcustomers (customerid integer primary key");
    for (const char* c : kTextColumns)
        sql += QStringLiteral(", %1 varchar(200) not null default ''").arg(QLatin1String(c));
    for (const char* c : kDateColumns)
        sql += QStringLiteral(", %1 varchar(20) not null default ''").arg(QLatin1String(c));
    sql += QStringLiteral(", balance double not null default 0)");
    g_localDb.ExecSql(sql);
    // One placeholder here and 19 from the loop make 20, matching the id, 15 texts, 3 dates and
    // the balance. A new column needs another placeholder and another value below.
    QString insert = QStringLiteral("insert into benchcustomers values (?");
    for (int i = 0; i < 19; ++i)
        insert += QStringLiteral(", ?");
    insert += QStringLiteral(")");
    DbTransaction transaction;
    for (int r = 0; r < n; ++r) {
        // The list is taken by reference so that it stays an array and std::size can give its
        // length. A draw of 13 from the ten family names picks index 3.
        auto pick = [&](auto& list) { return QString::fromUtf8(list[rng() % std::size(list)]); };
        // The id starts at 1, and the values that follow must be appended in the order of the
        // table's columns, since the insert names none.
        QVariantList v{r + 1};
        v << QString(pick(cities) + pick(words) + QStringLiteral("有限公司%1").arg(rng() % 100000));
        v << QString(pick(family) + QStringLiteral("经理"));
        v << QStringLiteral("0%1-%2").arg(rng() % 900 + 100).arg(rng() % 90000000 + 10000000);
        v << QStringLiteral("13%1").arg(rng() % 900000000 + 100000000);
        v << QString(pick(cities) + QStringLiteral("中山路%1号").arg(rng() % 999));
        v << (rng() % 2 ? QStringLiteral("成交客户") : QStringLiteral("潜在客户"));
        v << QStringLiteral("网络");
        v << QString();
        v << pick(words);
        v << pick(cities);
        v << QStringLiteral("user%1@example.com").arg(rng() % 100000);
        v << QString::number(rng() % 900000000 + 100000);
        v << QString();
        v << QStringLiteral("admin");
        v << (rng() % 4 == 0 ? QStringLiteral("老客户, 每月回访") : QString());
        // This date carries a time and the next one does not, so the date cells meet both forms.
        v << QStringLiteral("2013-%1-%2 10:20:30")
                 .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
                 .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
        v << QStringLiteral("2014-%1-%2")
                 .arg(rng() % 12 + 1, 2, 10, QLatin1Char('0'))
                 .arg(rng() % 28 + 1, 2, 10, QLatin1Char('0'));
        v << (rng() % 3 == 0 ? QStringLiteral("1980-05-06") : QString());
        // Whole cents divided by 100, so balances run from 0.00 to 9999.99.
        v << static_cast<double>(rng() % 1000000) / 100.0;
        g_localDb.ExecSql(insert, v);
    }
    transaction.Commit();
}

// This is the measured read: the query and the copying of every field into memory. If the query
// fails the result is empty.
std::vector<BenchCustomer> ReadRows()
{
    std::vector<BenchCustomer> rows;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from benchcustomers")))
        return rows;
    // Reserving for the full row count keeps the vector from reallocating and moving rows during
    // the timed read.
    rows.reserve(static_cast<size_t>(g_localDb.GetRowCount()));
    while (!g_localDb.IsEof()) {
        BenchCustomer b;
        for (int i = 0; i < 15; ++i)
            g_localDb.GetStringField(QLatin1String(kTextColumns[i]), &b.texts[i]);
        for (int i = 0; i < 3; ++i)
            g_localDb.GetStringField(QLatin1String(kDateColumns[i]), &b.dates[i]);
        g_localDb.GetFloatField(QStringLiteral("balance"), &b.balance);
        g_localDb.GetIntField(QStringLiteral("customerid"), &b.customerid);
        rows.push_back(std::move(b));
        // The loop ends only when the cursor passes the last row, so each pass has to advance it.
        g_localDb.NextRow();
    }
    return rows;
}

// Milliseconds since the timer was last started or restarted, with the fraction kept: 2,500,000 ns
// gives 2.5.
double Ms(QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform that is already set and falls back to offscreen. It must run before
    // QApplication, which reads the variable.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_appDir = dir.path();
    g_localDb.SetPath(dir.path() + QStringLiteral("/data.db"));
    QString error;
    if (!g_localDb.Open(&error)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    // "list MB" is what the filled list added to the process (RSS after the fill minus RSS with
    // the rows read); RSS and peak are the whole process, the rows read from SQLite included.
    std::printf("%8s %10s %10s %10s %10s %10s %12s %10s %10s %10s\n", "rows", "read ms", "fill ms", "sort ms",
                "scroll ms", "fill+sort", "ratio/read", "list MB", "RSS MB", "peak MB");
    // Each argument is one table size. Text that is not a number converts to 0 and gives an empty
    // table.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = {10000, 100000};
    for (const int n : sizes) {
        CreateRows(n);
        QElapsedTimer t;
        t.start();
        std::vector<BenchCustomer> rows = ReadRows();
        const double readMs = Ms(t);
        g_localDb.ExecQuery(QStringLiteral("select 1")); // drop the read result before filling
        // The baseline is taken while the rows are in memory, and rssFilled is read before they
        // are released, so the rows cancel out in the difference.
        const double rssRows = ProcStatusKb("VmRSS:") / 1024.0;

        // A new list for each size, destroyed at the end of the pass, so no records carry over.
        CMyReport report;
        report.resize(1200, 800);
        report.show();
        std::vector<ReportColumnInfo> infos;
        for (int i = 0; i < 20; ++i) {
            ReportColumnInfo info;
            info.caption = QStringLiteral("列%1").arg(i);
            info.itemIndex = i;
            infos.push_back(info);
        }
        report.LoadColumnLayout();
        report.RebuildColumns(infos);
        infos = report.ApplyColumnLayout(infos);
        // Lets the empty list show itself before the timer restarts, which keeps that cost out of
        // the fill time.
        QCoreApplication::processEvents();

        t.restart();
        for (const BenchCustomer& row : rows)
            report.AddRecord(new CBenchRecord(row));
        // Called once after all records are added, so the fill time covers building the records,
        // one Populate and the events that follow.
        report.Populate();
        QCoreApplication::processEvents();
        const double fillMs = Ms(t);
        const double rssFilled = ProcStatusKb("VmRSS:") / 1024.0;
        // clear() alone keeps the vector's buffer; shrink_to_fit asks for it to be released. Both
        // must stay after rssFilled is read.
        rows.clear();
        rows.shrink_to_fit();

        t.restart();
        report.SetSortColumn(report.GetColumns()->GetAt(0), true);
        report.Populate();
        QCoreApplication::processEvents();
        const double sortMs = Ms(t);

        t.restart();
        report.scrollToBottom();
        // repaint() draws at once, so the scroll time includes painting the rows at the end.
        report.viewport()->repaint();
        QCoreApplication::processEvents();
        const double scrollMs = Ms(t);

        const double rss = ProcStatusKb("VmRSS:") / 1024.0;
        // VmHWM is the highest value since the process began and does not fall between sizes.
        // Running a large size before a small one makes the small one show the large one's peak.
        const double peak = ProcStatusKb("VmHWM:") / 1024.0;
        std::printf("%8d %10.1f %10.1f %10.1f %10.1f %10.1f %12.2f %10.1f %10.1f %10.1f\n", n, readMs, fillMs,
                    sortMs, scrollMs, fillMs + sortMs, (fillMs + sortMs) / readMs, rssFilled - rssRows, rss,
                    peak);
        // Sends each line out as soon as its size is done, even when the output goes to a pipe or
        // a file.
        std::fflush(stdout);
    }
    g_localDb.Close();
    return 0;
}
