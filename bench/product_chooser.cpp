// The product chooser over 20,000 products in 200 catalogue folders: opening it (after a first
// plain window, as in the program, then once more), choosing a folder and searching by name, each next to a
// bare SQLite scan of the same rows; then the pictures tab making the thumbnails of 500 pictures, with the
// longest time the GUI thread was kept from its event loop meanwhile.
//
//   bench_product_chooser [products] [folders] [pictures]
#include "data/CurrentUser.h"
#include "data/DefaultRows.h"
#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"
#include "data/StockHelpers.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/fileserver/FileServerClient.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogSelectProduct.h"
#include "products/PageProductPic.h"
#include "products/ProductPictures.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

double Ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void CreateCatalogue(int products, int folders)
{
    static const char* const kinds[] = {"螺丝", "螺母", "垫圈", "轴承", "齿轮",
                                        "弹簧", "链条", "皮带", "电机", "阀门"};
    static const char* const sizes[] = {"M3", "M4", "M5", "M6", "M8", "M10", "M12", "M16"};
    std::mt19937 rng(7);
    DbTransaction transaction;
    for (int f = 0; f < folders; ++f) {
        ProductContentInfo folder;
        folder.contentname = QStringLiteral("目录%1").arg(f + 1);
        // every tenth folder has nine sub-folders
        if (f % 10 != 0)
            folder.parentname = QStringLiteral("目录%1").arg(f / 10 * 10 + 1);
        InsertProductContent(folder);
    }
    for (int i = 0; i < products; ++i) {
        ProductInfo p;
        p.productname = QString::fromUtf8(kinds[rng() % std::size(kinds)]) + QStringLiteral("%1型").arg(i);
        p.productno = QStringLiteral("P-%1").arg(i, 6, 10, QLatin1Char('0'));
        p.specs = QString::fromUtf8(sizes[rng() % std::size(sizes)]);
        p.producttype = QStringLiteral("T%1").arg(rng() % 100);
        p.unit = QStringLiteral("个");
        p.costprice = static_cast<double>(rng() % 100000) / 100.0;
        p.declareprice = p.costprice * 1.3;
        p.productcontent = i % folders + 1;
        p.isused = 1;
        p.selfdef0 = QStringLiteral("SN%1").arg(rng() % 1000000);
        InsertProduct(p);
    }
    transaction.Commit();
}

// The same rows read straight from SQLite: every column of every matching row as text, timed
// into `times` (the file's opening left out).
void BareScan(const QString& file, const char* sql, const char* like, int* rows, RunTimes* times)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    size_t bytes = 0;
    times->Run([&] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (like)
            sqlite3_bind_text(stmt, 1, like, -1, SQLITE_TRANSIENT);
        *rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                bytes += text ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
            }
            ++*rows;
        }
        sqlite3_finalize(stmt);
    });
    sqlite3_close(db);
    (void)bytes; // read so the scan converts every value, as the program does
}

double BareScan(const QString& file, const char* sql, const char* like, int* rows)
{
    RunTimes once;
    BareScan(file, sql, like, rows, &once);
    return once.WallMs();
}

void Row(const char* what, double ms, int rows, double bareMs)
{
    std::printf("%-34s %9.1f ms %7d rows   bare scan %7.1f ms   ratio %6.1f\n", what, ms, rows, bareMs,
                bareMs > 0 ? ms / bareMs : 0.0);
}

// Shows and paints a plain dialog of the chooser's size with the kinds of widgets it has, and
// closes it; returns the time that took.
double ShowFirstWindow()
{
    QElapsedTimer t;
    t.start();
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("产品名称"), &window));
    layout->addWidget(new QLineEdit(&window));
    layout->addWidget(new QComboBox(&window));
    auto* tree = new QTreeWidget(&window);
    new QTreeWidgetItem(tree, QStringList{QStringLiteral("产品目录")});
    layout->addWidget(tree);
    auto* table = new QTableWidget(3, 3, &window);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("产品")));
    layout->addWidget(table);
    layout->addWidget(new QPushButton(QStringLiteral("确定"), &window));
    window.resize(1060, 660);
    window.show();
    QCoreApplication::processEvents();
    window.hide();
    return Ms(t);
}

// Makes a chooser, shows it and lets it paint; *ms is the time all that took.
std::unique_ptr<CDialogSelectProduct> OpenChooser(double* ms)
{
    QElapsedTimer t;
    t.start();
    auto chooser = std::make_unique<CDialogSelectProduct>();
    chooser->m_selectMode = 1;
    chooser->resize(1060, 660);
    chooser->show();
    QCoreApplication::processEvents();
    *ms = Ms(t);
    return chooser;
}

// The longest gap between two turns of the event loop while `done` is false.
struct StallMeter
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer timer;
    StallMeter()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void Start()
    {
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
    double LongestMs() const { return static_cast<double>(longest) / 1e6; }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int products = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 200;
    const int pictures = argc > 3 ? std::atoi(argv[3]) : 500;
    QTemporaryDir dir;
    g_appDir = dir.path();
    QDir().mkpath(dir.path() + QStringLiteral("/config"));
    const QString file = dir.path() + QStringLiteral("/data.db");
    g_localDb.SetPath(file);
    QString error;
    if (!g_localDb.Open(&error)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    SeedProductColumns();
    g_currentUser.loggedIn = 1;
    g_currentUser.rightId = -1;
    g_currentUser.name = QStringLiteral("admin");
    CreateCatalogue(products, folders);
    std::printf("%d products in %d folders\n", products, folders);

    int n = 0;
    // In the program the chooser is opened from a bill editor, long after the login window paid
    // for setting up Qt's fonts, styles and window buffers: a plain window of the same kinds of
    // widgets pays for that here first, and its time is shown apart.
    std::printf("%-34s %9.1f ms\n", "first window (a plain dialog)", ShowFirstWindow());
    const double bareFolders = BareScan(file, "select * from ProductContent", nullptr, &n);
    double openMs = 0;
    const std::unique_ptr<CDialogSelectProduct> first = OpenChooser(&openMs);
    CDialogSelectProduct& chooser = *first;
    Row("open (tree, columns, shown)", openMs, n, bareFolders);
    QElapsedTimer t;

    // a folder: the products filed in it
    const double bareFolder = BareScan(file, "select * from product where productcontent = 57", nullptr, &n);
    t.restart();
    chooser.m_tree->setCurrentItem(chooser.m_tree->FindItemByData(57));
    QCoreApplication::processEvents();
    Row("choose a folder", Ms(t), chooser.m_list->GetRecords()->GetCount(), bareFolder);

    // search by name: a few products, then every product of one kind, then the whole table
    const struct
    {
        const char* label;
        const char* text;
    } searches[] = {{"search name \"1234\"", "1234"},
                    {"search name \"螺丝\"", "螺丝"},
                    {"search blank (whole table)", ""}};
    // each search the median of its runs, beside the median of as many bare scans
    for (const auto& s : searches) {
        const QByteArray like = QByteArray("%") + s.text + "%";
        RunTimes bare, search;
        for (int run = 0; run < kBenchRuns; ++run) {
            if (*s.text)
                BareScan(file, "select * from product where productname like ?", like.constData(), &n, &bare);
            else
                BareScan(file, "select * from product", nullptr, &n, &bare);
            chooser.m_queryColumnCombo->setCurrentIndex(0);
            chooser.m_searchEdit->setText(QString::fromUtf8(s.text));
            search.Run([&] {
                chooser.OnQuery();
                QCoreApplication::processEvents();
            });
        }
        Row(s.label, search.WallMs(), chooser.m_list->GetRecords()->GetCount(), bare.WallMs());
        std::printf("%-34s %9.1f ms CPU              bare scan %7.1f ms   ratio %6.1f\n", "", search.CpuMs(),
                    bare.CpuMs(), bare.CpuMs() > 0 ? search.CpuMs() / bare.CpuMs() : 0.0);
    }
    chooser.hide();

    // the same again in the same session
    const double bareAgain = BareScan(file, "select * from ProductContent", nullptr, &n);
    OpenChooser(&openMs);
    Row("open again (tree, columns, shown)", openMs, n, bareAgain);

    // the pictures tab: thumbnails of `pictures` pictures of 1600 x 1200
    const QString folder = LocalPictureFolder(1);
    QDir().mkpath(folder);
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int i = 0; i < pictures; ++i) {
        picture.fill(QColor::fromHsv(i * 7 % 360, 200, 220));
        QPainter(&picture).drawText(100, 100, QString::number(i));
        picture.save(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0')), "JPEG", 80);
    }
    g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), 1); // no server: the tab only lists and draws
    CPageProductPic page;
    page.m_productInfo = LoadProduct(1);
    page.resize(900, 500);
    StallMeter meter;
    t.restart();
    meter.Start();
    page.show(); // lists the folder and starts the thumbnails
    while (page.IsBusy() || page.m_listPictures->count() < pictures)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    const double thumbsMs = Ms(t);
    std::printf("%-34s %9.1f ms %7d pictures   longest GUI stall %.1f ms\n", "pictures tab thumbnails",
                thumbsMs, page.m_listPictures->count(), meter.LongestMs());
    return 0;
}
