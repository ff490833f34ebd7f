// The catalog of bindable bill fields, the companion INI files, the settings file and the
// template folders.
#include "PrintingFixture.h"

#include "common/BillKinds.h"
#include "data/Catalogues.h"
#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include <algorithm>

namespace {

// Keeps the catalogue's order, so the comparisons below check the sequence of fields and not just
// their presence.
QStringList Fields(const std::vector<PrintParameterInfo>& entries)
{
    QStringList out;
    for (const PrintParameterInfo& e : entries)
        out.append(e.billField);
    return out;
}

} // namespace

TEST_F(PrintingTest, CatalogPerKind)
{
    // One row per kind with a fixed catalogue. Kind 0 is left out because its fields come from the
    // tradecolumns table and are checked separately below.
    struct Case
    {
        int kind;
        int size;
        const char16_t* firstCaption;
        const char16_t* firstField;
        const char16_t* lastField;
    };
    const Case cases[] = {
        {1, 12, u"报价单号", u"declarepriceno", u"billtotalnote"},
        {2, 13, u"合同编号", u"contactno", u"billtotalnote"},
        {3, 15, u"收货单位", u"recvname", u"summary"},
        {4, 10, u"出库主题", u"outstoragetitle", u"quantitytotal"},
        {5, 18, u"联系人", u"contactorname", u"billtotalnote"},
        {6, 10, u"联系人", u"contactorname", u"summary"},
        {7, 10, u"联系人", u"contactor", u"purchasetilte"},
        {8, 11, u"入库主题", u"instoragetitle", u"quantitytotal"},
    };
    for (const Case& c : cases) {
        const std::vector<PrintParameterInfo> catalog = GetPrintParameterCatalog(c.kind);
        // Stops the test on a wrong size, since front() and back() on an empty vector would be
        // undefined.
        ASSERT_EQ(static_cast<int>(catalog.size()), c.size) << c.kind;
        EXPECT_EQ(catalog.front().caption, QString::fromUtf16(c.firstCaption)) << c.kind;
        EXPECT_EQ(catalog.front().billField, QString::fromUtf16(c.firstField)) << c.kind;
        EXPECT_EQ(catalog.back().billField, QString::fromUtf16(c.lastField)) << c.kind;
        // A catalogue entry carries only the field and its caption; the parameter name is filled
        // in when bindings are loaded.
        for (const PrintParameterInfo& e : catalog)
            EXPECT_TRUE(e.paramName.isEmpty() && e.source.isEmpty() && e.id == 0);
    }
    EXPECT_TRUE(GetPrintParameterCatalog(9).empty());
    EXPECT_TRUE(GetPrintParameterCatalog(-1).empty());
    // The contract's own fields come first, then the quotation's.
    EXPECT_EQ(Fields(GetPrintParameterCatalog(2)).mid(1), Fields(GetPrintParameterCatalog(1)));

    // The bills with an agreed total end with its figure, its capitals and the note.
    for (int kind : {0, 1, 2, 5}) {
        const QStringList fields = Fields(GetPrintParameterCatalog(kind));
        // mid() from three before the end yields exactly the last three names.
        EXPECT_EQ(fields.mid(fields.size() - 3),
                  (QStringList{QStringLiteral("billtotal"), QStringLiteral("billtotalcapital"),
                               QStringLiteral("billtotalnote")}))
            << kind;
    }

    // Orders: the shown rows of tradecolumns, in their order, under their captions, then the total.
    g_localDb.ExecSql(QStringLiteral("update tradecolumns set isshow = 0 where databasecolumnname = 'fax'"),
                      {});
    // Kind 0 was already asked for in the loop above, so the catalogue must read the table afresh
    // on each call; a cached list would miss both updates.
    g_localDb.ExecSql(QStringLiteral("update tradecolumns set listctrlcolumnname = '客户单位' "
                                     "where databasecolumnname = 'compname'"),
                      {});
    // Built from the same rows the catalogue uses, filtered by isshow, so the test holds for
    // whatever columns the database starts with.
    QStringList expected;
    for (const ColumnFieldInfo& c : LoadTradeColumns()) {
        if (c.isshow)
            expected.append(c.dbname);
    }
    expected << QStringLiteral("billtotal") << QStringLiteral("billtotalcapital")
             << QStringLiteral("billtotalnote");
    const std::vector<PrintParameterInfo> orders = GetPrintParameterCatalog(0);
    EXPECT_EQ(Fields(orders), expected);
    EXPECT_FALSE(Fields(orders).contains(QStringLiteral("fax")));
    EXPECT_TRUE(std::any_of(orders.begin(), orders.end(), [](const PrintParameterInfo& e) {
        return e.billField == QStringLiteral("compname") && e.caption == QStringLiteral("客户单位");
    }));
}

TEST_F(PrintingTest, BindingsAreReadFromTheCompanionIni)
{
    const QString ini = Folder() + QStringLiteral("/报价.ini");
    // Covers the key rules: DeclarePriceNo matches declarepriceno whatever its case, while an
    // unknown key, an empty key and a key in another section bind nothing.
    WriteFile(ini, "[Param]\r\nDeclarePriceNo=单号\r\ncompname=客户\r\nunknown=其他\r\n=空键\r\n"
                   "[Other]\r\nphone=电话\r\n");
    const std::vector<PrintParameterInfo> bindings = LoadPrintParameterBindings(1, ini);
    // The result has the size of the whole catalogue, not of the file: unbound fields stay in it
    // with an empty parameter name.
    ASSERT_EQ(bindings.size(), 12u);
    QStringList names;
    for (const PrintParameterInfo& b : bindings)
        names.append(b.paramName);
    // Only places 0 and 2 are filled, because the result follows the catalogue's order and
    // compname is its third field.
    EXPECT_EQ(names,
              QStringList(
                  {QStringLiteral("单号"), {}, QStringLiteral("客户"), {}, {}, {}, {}, {}, {}, {}, {}, {}}));

    // A missing file: the catalog with nothing bound.
    for (const PrintParameterInfo& b : LoadPrintParameterBindings(1, Folder() + QStringLiteral("/无.ini")))
        EXPECT_TRUE(b.paramName.isEmpty());
    // A hidden order field is not offered even when the file binds it.
    const QString orderIni = Folder() + QStringLiteral("/订单.ini");
    WriteFile(orderIni, "[Param]\r\nfax=传真\r\nsellno=单号\r\n");
    g_localDb.ExecSql(QStringLiteral("update tradecolumns set isshow = 0 where databasecolumnname = 'fax'"),
                      {});
    QStringList bound;
    for (const PrintParameterInfo& b : LoadPrintParameterBindings(0, orderIni)) {
        if (!b.paramName.isEmpty())
            bound.append(b.billField);
    }
    EXPECT_EQ(bound, QStringList({QStringLiteral("sellno")}));
    // Nobody logged in: nothing.
    g_currentUser.loggedIn = 0;
    // The same file gave twelve entries above; without a login even the unbound catalogue is
    // withheld.
    EXPECT_TRUE(LoadPrintParameterBindings(1, ini).empty());
}

TEST(CompanionIniTest, EveryGrfIsReplacedInExactCase)
{
    // The replacement works on the whole path, folder names included, so /x.grf/a.grf becomes
    // /x.ini/a.ini. A path in which nothing was replaced gives an empty result, which keeps a
    // template from being taken for its own INI file.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"/t/订单.grf", u"/t/订单.ini"},
        {u"/t/a.grf.grf", u"/t/a.ini.ini"},
        {u"/x.grf/a.grf", u"/x.ini/a.ini"},
        {u"/t/订单.GRF", u""},
        {u"/t/订单", u""},
    };
    for (const auto& [path, ini] : cases)
        EXPECT_EQ(CompanionIniPath(QString::fromUtf16(path)), QString::fromUtf16(ini));
}

TEST_F(PrintingTest, TemplateFilesOfAFolder)
{
    const QString folder = Folder();
    // Of these, only a.grf and B.GRF are listed: the extension is matched in either case, but
    // hidden files and names that merely contain .grf are passed over.
    for (const char* name : {"a.grf", "B.GRF", ".hidden.grf", "c.txt", "d.grf.bak"})
        WriteFile(folder + QLatin1Char('/') + QString::fromLatin1(name), "{}");
    // A folder whose name ends in .grf is not a template, and the file inside "inner" shows that
    // subfolders are not searched.
    QDir().mkpath(folder + QStringLiteral("/sub.grf"));
    QDir().mkpath(folder + QStringLiteral("/inner"));
    WriteFile(folder + QStringLiteral("/inner/e.grf"), "{}");
    // The entry already in the vector has to survive, as the function appends and does not clear.
    std::vector<QString> names{QStringLiteral("kept")};
    ListTemplateFiles(folder, &names);
    // Sorting starts after the kept entry, since the test does not rely on the order of the
    // listing. Capitals sort before small letters, which puts B.GRF first.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("kept"), QStringLiteral("B.GRF"),
                                           QStringLiteral("a.grf")}));
    std::vector<QString> none;
    ListTemplateFiles(folder + QStringLiteral("/没有"), &none);
    ListTemplateFiles(QString(), &none);
    EXPECT_TRUE(none.empty());
}

TEST_F(PrintingTest, SettingsFileKeysAndDefaultFolders)
{
    // Both arrays are indexed by the kind's number, so their order has to follow the numbering;
    // the assertion on BillKindNumbers keeps the index within them.
    const QString kinds[] = {
        QStringLiteral("transaction"), QStringLiteral("declare"),    QStringLiteral("contact"),
        QStringLiteral("delivery"),    QStringLiteral("outstorage"), QStringLiteral("returngoods"),
        QStringLiteral("aftermarket"), QStringLiteral("purchase"),   QStringLiteral("instorage")};
    const QString words[] = {QStringLiteral("订单"),   QStringLiteral("报价单"), QStringLiteral("合同"),
                             QStringLiteral("发货单"), QStringLiteral("出库单"), QStringLiteral("退货单"),
                             QStringLiteral("投诉单"), QStringLiteral("采购单"), QStringLiteral("入库单")};
    // The four modules register the nine kinds under their numbers.
    ASSERT_EQ(BillKindNumbers(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (int kind : BillKindNumbers()) {
        EXPECT_EQ(PrintKindKey(kind), kinds[kind]);
        EXPECT_EQ(DefaultPrintTemplateFolder(kind),
                  AppDir() + QStringLiteral("/printtemplate/") + words[kind]);
    }
    EXPECT_TRUE(PrintKindKey(9).isEmpty());
    EXPECT_EQ(PrintTemplateSettingsPath(), AppDir() + QStringLiteral("/config/printtempset.ini"));

    WritePrintTemplateSettings(3, QStringLiteral("发货.grf"), QStringLiteral("/srv/模板"));
    const QString file = PrintTemplateSettingsPath();
    // One section holds two entries per kind: the kind's key stores the file name, and the key
    // with "path" appended stores the folder.
    EXPECT_EQ(GetProfileString(file, QStringLiteral("DefaultTemplate"), QStringLiteral("delivery")),
              QStringLiteral("发货.grf"));
    EXPECT_EQ(GetProfileString(file, QStringLiteral("DefaultTemplate"), QStringLiteral("deliverypath")),
              QStringLiteral("/srv/模板"));
    EXPECT_EQ(ReadDefaultPrintTemplate(3), QStringLiteral("发货.grf"));
    // Kind 0 has nothing stored, and asking for its default does not install one.
    EXPECT_EQ(ReadDefaultPrintTemplate(0), QString());
}

TEST_F(PrintingTest, AFolderWithoutTemplatesGetsTheShippedOneAsDefault)
{
    // This read has a side effect: it installs the shipped template and its bindings and stores
    // the default name. It therefore has to come before the checks on the files and on the
    // default.
    const QString folder = ReadPrintTemplateFolder(kPrintDelivery);
    EXPECT_EQ(folder, DefaultPrintTemplateFolder(kPrintDelivery));
    const QString grf = folder + QStringLiteral("/发货单.grf");
    ASSERT_TRUE(QFile::exists(grf));
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/发货单.ini")));
    // The designer saves over this file, so the installed copy must not be read-only.
    EXPECT_TRUE(QFileInfo(grf).isWritable());
    EXPECT_EQ(ReadDefaultPrintTemplate(kPrintDelivery), QStringLiteral("发货单.grf"));
    // The folder itself stays a default: only the template's name is written.
    EXPECT_FALSE(GetProfileKeys(PrintTemplateSettingsPath(), QStringLiteral("DefaultTemplate"))
                     .contains(QStringLiteral("deliverypath")));

    // A folder that holds a template is left as it is, and so is a chosen default.
    const QString own = Folder(QStringLiteral("自己的"));
    // The content is no real template, but the name alone is enough for the folder to count as
    // having one.
    WriteFile(own + QStringLiteral("/我的.grf"), "{}");
    WritePrintTemplateSettings(kPrintPurchase, QStringLiteral("我的.grf"), own);
    EXPECT_EQ(ReadPrintTemplateFolder(kPrintPurchase), own);
    std::vector<QString> names;
    ListTemplateFiles(own, &names);
    EXPECT_EQ(names, std::vector<QString>{QStringLiteral("我的.grf")});
    EXPECT_EQ(ReadDefaultPrintTemplate(kPrintPurchase), QStringLiteral("我的.grf"));
    // An unregistered number has no folder at all, not a fallback.
    EXPECT_TRUE(ReadPrintTemplateFolder(9).isEmpty());
}
