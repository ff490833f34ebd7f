#include "common/BillPrinting.h"

#include "common/Modules.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/DeliveryRows.h"
#include "data/InventoryRows.h"
#include "data/PurchaseRows.h"
#include "data/SalesRows.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/reporting/TemplateFile.h"
#include "platform/reporting/TemplateOutput.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QWidget>

// The shipped templates live in the program's resources (res/templates.qrc).
static void InitTemplateResources()
{
    Q_INIT_RESOURCE(templates);
}

namespace {

const QString kSettingsSection = QStringLiteral("DefaultTemplate");
const QString kParamSection = QStringLiteral("Param");

// The settings file and the companion files were read into fixed buffers: 100 characters for a
// template name, 1024 for a folder or a parameter name.
constexpr int kNameChars = 99;
constexpr int kPathChars = 1023;

struct KindInfo
{
    const char16_t* key;
    const char16_t* folderWord;
    const char16_t* resource; // the shipped template in :/templates
    const char16_t* shipped;  // its file name in the folder
};

// The contract has no folder of its own in the settings; its templates get one beside the others.
constexpr KindInfo kKinds[kPrintBillKindCount] = {
    {u"transaction", u"订单", u"order", u"销售订单"},
    {u"declare", u"报价单", u"quotation", u"报价单"},
    {u"contact", u"合同", u"contract", u"销售合同"},
    {u"delivery", u"发货单", u"delivery", u"发货单"},
    {u"outstorage", u"出库单", u"outstorage", u"出库单"},
    {u"returngoods", u"退货单", u"return", u"退货单"},
    {u"aftermarket", u"投诉单", u"complaint", u"投诉处理单"},
    {u"purchase", u"采购单", u"purchase", u"采购单"},
    {u"instorage", u"入库单", u"instorage", u"入库单"},
};

bool ValidKind(int kind)
{
    return kind >= 0 && kind < kPrintBillKindCount;
}

QString Str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

struct CatalogEntry
{
    const char16_t* caption;
    const char16_t* field;
};

constexpr CatalogEntry kDeclareCatalog[] = {
    {u"报价单号", u"declarepriceno"},
    {u"客户联系人", u"contactorname"},
    {u"客户名称", u"compname"},
    {u"客户电话", u"phone"},
    {u"客户类型", u"customertype"},
    {u"报价日期", u"declaretime"},
    {u"报价有效截止日期", u"declareendtime"},
    {u"报价人", u"declarepersion"},
    {u"备注", u"summary"},
};
constexpr CatalogEntry kDeliveryCatalog[] = {
    {u"收货单位", u"recvname"},
    {u"联系人", u"contactorname"},
    {u"联系电话", u"contactorphone"},
    {u"传真", u"fax"},
    {u"收货地址", u"recvaddr"},
    {u"发货人", u"deliverypersion"},
    {u"发货人电话", u"deliveryphone"},
    {u"发货时间", u"deliverytime"},
    {u"发货方式", u"deliverymethod"},
    {u"发货编号", u"sendno"},
    {u"物流公司", u"expresscompname"},
    {u"物流单号", u"deliverno"},
    {u"邮寄费用", u"fees"},
    {u"实际到货时间", u"arrivetime"},
    {u"备注", u"summary"},
};
constexpr CatalogEntry kOutStorageCatalog[] = {
    {u"出库主题", u"outstoragetitle"}, {u"出库单号", u"outstorageno"},  {u"仓库名称", u"storagename"},
    {u"填单人", u"addpersion"},        {u"关联订单", u"asstradetitle"}, {u"出库时间", u"outtime"},
    {u"经办人", u"outpersion"},        {u"填单时间", u"addtime"},       {u"备注", u"summary"},
};
constexpr CatalogEntry kReturnCatalog[] = {
    {u"联系人", u"contactorname"},  {u"单位名称", u"compname"},        {u"联系电话", u"compphone"},
    {u"传真", u"compfax"},          {u"退款金额", u"returnmoney"},     {u"退款方式", u"returnmoneymethod"},
    {u"退货原因", u"returnreason"}, {u"退货地址", u"returngoodsaddr"}, {u"退货方式", u"returngoodsmethod"},
    {u"退货时间", u"returntime"},   {u"添加人", u"addperson"},         {u"销售人员", u"sellor"},
    {u"备注", u"summary"},          {u"关联订单", u"asstrade"},        {u"退货单号", u"returnno"},
};
constexpr CatalogEntry kComplaintCatalog[] = {
    {u"联系人", u"contactorname"}, {u"单位名称", u"compname"},    {u"处理人", u"donepers"},
    {u"处理状态", u"status"},      {u"处理时间", u"time"},        {u"紧急程度", u"mergedep"},
    {u"投诉原因", u"reason"},      {u"处理意见", u"donesuggest"}, {u"处理结果", u"doneresult"},
    {u"备注", u"summary"},
};
constexpr CatalogEntry kPurchaseCatalog[] = {
    {u"联系人", u"contactor"},
    {u"供应商", u"supplier"},
    {u"电话", u"phone"},
    {u"传真", u"fax"},
    {u"采购时间", u"purchasetime"},
    {u"采购人", u"purchasepersion"},
    {u"添加人", u"addpersion"},
    {u"备注", u"summary"},
    {u"采购单号", u"purchaseno"},
    {u"采购主题", u"purchasetilte"},
};
constexpr CatalogEntry kInStorageCatalog[] = {
    {u"入库主题", u"instoragetitle"}, {u"入库单号", u"instorageno"},
    {u"库存名称", u"storagename"},    {u"填单人", u"addpersion"},
    {u"关联采购", u"asspurchase"},    {u"关联退货", u"assreturngoods"},
    {u"入库时间", u"intime"},         {u"入库人", u"inpersion"},
    {u"填单时间", u"addtime"},        {u"备注", u"summary"},
};

// The agreed total of a priced bill: its figure, its capitals and the note when the lines differ.
constexpr CatalogEntry kAgreedTotalCatalog[] = {
    {u"合计金额", u"billtotal"},
    {u"合计金额（大写）", u"billtotalcapital"},
    {u"金额说明", u"billtotalnote"},
};

template <size_t N> void Append(std::vector<PrintParameterInfo>& out, const CatalogEntry (&entries)[N])
{
    for (const CatalogEntry& e : entries) {
        PrintParameterInfo p;
        p.caption = Str(e.caption);
        p.billField = Str(e.field);
        out.push_back(p);
    }
}

void AppendConfigured(std::vector<PrintParameterInfo>& out, const QString& caption, const QString& field)
{
    PrintParameterInfo p;
    p.caption = caption;
    p.billField = field;
    out.push_back(p);
}

TemplateMenuHook g_menuHook;
PrintTemplateSettingsOpener g_settingsOpener;

QString MoneyText(double value)
{
    return Money::FromDouble(value).Text();
}

} // namespace

// ----------------------------------------------------------------- settings and folders

QString PrintTemplateSettingsPath()
{
    return ConfigPath(QStringLiteral("printtempset.ini"));
}

QString PrintKindKey(int kind)
{
    return ValidKind(kind) ? Str(kKinds[kind].key) : QString();
}

QString DefaultPrintTemplateFolder(int kind)
{
    if (!ValidKind(kind))
        return {};
    return AppPath(QStringLiteral("printtemplate/") + Str(kKinds[kind].folderWord));
}

QString ReadDefaultPrintTemplate(int kind)
{
    if (!ValidKind(kind))
        return {};
    return GetProfileString(PrintTemplateSettingsPath(), kSettingsSection, PrintKindKey(kind))
        .left(kNameChars);
}

QString ReadPrintTemplateFolder(int kind)
{
    if (!ValidKind(kind))
        return {};
    const QString folder =
        GetProfileString(PrintTemplateSettingsPath(), kSettingsSection,
                         PrintKindKey(kind) + QStringLiteral("path"), DefaultPrintTemplateFolder(kind))
            .left(kPathChars);
    InstallShippedTemplate(kind, folder);
    return folder;
}

void WritePrintTemplateSettings(int kind, const QString& templateName, const QString& folder)
{
    if (!ValidKind(kind))
        return;
    const QString file = PrintTemplateSettingsPath();
    WriteProfileString(file, kSettingsSection, PrintKindKey(kind), templateName);
    WriteProfileString(file, kSettingsSection, PrintKindKey(kind) + QStringLiteral("path"), folder);
}

QString ShippedTemplateFileName(int kind)
{
    return ValidKind(kind) ? Str(kKinds[kind].shipped) + QStringLiteral(".grf") : QString();
}

bool InstallShippedTemplate(int kind, const QString& folder)
{
    if (!ValidKind(kind) || folder.isEmpty())
        return false;
    std::vector<QString> names;
    ListTemplateFiles(folder, &names);
    if (!names.empty())
        return false;
    InitTemplateResources();
    const QString resource = QStringLiteral(":/templates/") + Str(kKinds[kind].resource);
    const QString target = QDir(folder).filePath(ShippedTemplateFileName(kind));
    if (!QDir().mkpath(folder) || !QFile::copy(resource + QStringLiteral(".grf"), target))
        return false;
    // Copies of resources are read-only; the user edits and rebinds them.
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(target, writable);
    const QString ini = CompanionIniPath(target);
    if (!QFile::exists(ini) && QFile::copy(resource + QStringLiteral(".ini"), ini))
        QFile::setPermissions(ini, writable);
    if (ReadDefaultPrintTemplate(kind).isEmpty())
        WriteProfileString(PrintTemplateSettingsPath(), kSettingsSection, PrintKindKey(kind),
                           ShippedTemplateFileName(kind));
    return true;
}

void ListTemplateFiles(const QString& folder, std::vector<QString>* names)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Hidden and special files are left out, as the system and hidden attributes were; the name
    // pattern matches any case of the extension.
    const QStringList found =
        dir.entryList({QStringLiteral("*.grf")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : found)
        names->push_back(name);
}

QString CompanionIniPath(const QString& templatePath)
{
    const QString grf = QStringLiteral(".grf");
    if (!templatePath.contains(grf, Qt::CaseSensitive))
        return {};
    QString ini = templatePath;
    return ini.replace(grf, QStringLiteral(".ini"), Qt::CaseSensitive);
}

// ----------------------------------------------------------------- bindings

std::vector<PrintParameterInfo> GetPrintParameterCatalog(int kind)
{
    std::vector<PrintParameterInfo> out;
    switch (kind) {
    case kPrintTransaction:
        for (const ColumnFieldInfo& c : LoadTradeColumns()) {
            if (c.isshow != 0)
                AppendConfigured(out, c.caption, c.dbname);
        }
        break;
    case kPrintDeclare:
        Append(out, kDeclareCatalog);
        break;
    case kPrintContract:
        for (const ContractColumnInfo& c : LoadDeclareContactColumns()) {
            if (c.isshow != 0)
                AppendConfigured(out, c.listctrlcolumnname, c.databasecolumnname);
        }
        Append(out, kDeclareCatalog);
        break;
    case kPrintDelivery:
        Append(out, kDeliveryCatalog);
        break;
    case kPrintOutStorage:
        Append(out, kOutStorageCatalog);
        break;
    case kPrintReturnGoods:
        Append(out, kReturnCatalog);
        break;
    case kPrintAftermarket:
        Append(out, kComplaintCatalog);
        break;
    case kPrintPurchase:
        Append(out, kPurchaseCatalog);
        break;
    case kPrintInStorage:
        Append(out, kInStorageCatalog);
        break;
    default:
        break;
    }
    if (HasAgreedTotal(kind))
        Append(out, kAgreedTotalCatalog);
    return out;
}

bool HasAgreedTotal(int kind)
{
    return kind == kPrintTransaction || kind == kPrintDeclare || kind == kPrintContract ||
           kind == kPrintReturnGoods;
}

std::vector<PrintParameterInfo> LoadPrintParameterBindings(int kind, const QString& iniPath)
{
    if (!g_currentUser.loggedIn)
        return {};
    std::vector<PrintParameterInfo> bindings = GetPrintParameterCatalog(kind);
    for (PrintParameterInfo& b : bindings) {
        if (!b.billField.isEmpty() && !iniPath.isEmpty())
            b.paramName = GetProfileString(iniPath, kParamSection, b.billField).left(kPathChars);
    }
    return bindings;
}

// ----------------------------------------------------------------- bill fields

QStringList BillFieldNames(int kind)
{
    auto list = [](std::initializer_list<const char16_t*> names) {
        QStringList out;
        for (const char16_t* n : names)
            out.append(Str(n));
        return out;
    };
    auto numbered = [](const char* prefix, int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out.append(QString::fromLatin1(prefix) + QString::number(i));
        return out;
    };
    const QStringList agreed =
        HasAgreedTotal(kind) ? list({u"billtotal", u"billtotalcapital", u"billtotalnote"}) : QStringList();
    switch (kind) {
    case kPrintTransaction:
        return list({u"sellno", u"contactorname", u"compname", u"compphone", u"fax", u"addr", u"donetime",
                     u"doneprice", u"seller", u"processor", u"summary"}) +
               numbered("selfdef", 0, 7) + list({u"contactneed", u"integ"}) + agreed;
    case kPrintDeclare:
    case kPrintContract: {
        QStringList names = list({u"declarepriceno", u"contactorname", u"compname", u"phone", u"customertype",
                                  u"declaretime", u"declareendtime", u"declarepersion", u"summary"});
        if (kind == kPrintContract)
            names += list({u"contactno"}) + numbered("selfdef", 0, 6);
        return names + agreed;
    }
    case kPrintDelivery:
        return list({u"expresscompname", u"fax", u"deliveryphone", u"recvname", u"recvaddr", u"contactorname",
                     u"contactorphone", u"deliverypersion", u"deliverytime", u"deliverno", u"fees",
                     u"arrivetime", u"expectarrivetime", u"summary", u"deliverymethod", u"sendno",
                     u"expectdeliverytime"});
    case kPrintOutStorage:
        return list({u"outstoragetitle", u"outstorageno", u"storagename", u"addpersion", u"asstradetitle",
                     u"outtime", u"outpersion", u"addtime", u"summary"});
    case kPrintReturnGoods:
        return list({u"contactorname", u"compname", u"compphone", u"compfax", u"returnreason", u"returnmoney",
                     u"returnmoneymethod", u"returngoodsaddr", u"returngoodsmethod", u"returntime",
                     u"addperson", u"sellor", u"asstrade", u"returnno", u"summary"}) +
               agreed;
    case kPrintAftermarket:
        return list({u"contactorname", u"compname", u"donepers", u"status", u"time", u"mergedep", u"reason",
                     u"donesuggest", u"doneresult", u"summary"});
    case kPrintPurchase:
        return list({u"contactor", u"supplier", u"phone", u"fax", u"purchasetime", u"purchasepersion",
                     u"addpersion", u"summary", u"purchaseno", u"purchasetilte"});
    case kPrintInStorage:
        return list({u"instoragetitle", u"instorageno", u"storagename", u"addpersion", u"asspurchase",
                     u"assreturngoods", u"intime", u"inpersion", u"addtime", u"summary"});
    default:
        return {};
    }
}

BillFieldTexts BillFieldTextsOf(const TransactionInfo& o)
{
    BillFieldTexts t;
    t.Set(QStringLiteral("sellno"), o.sellno);
    t.Set(QStringLiteral("contactorname"), o.contactorname);
    t.Set(QStringLiteral("compname"), o.compname);
    t.Set(QStringLiteral("compphone"), o.compphone);
    t.Set(QStringLiteral("fax"), o.fax);
    t.Set(QStringLiteral("addr"), o.addr);
    t.Set(QStringLiteral("donetime"), o.donetime);
    t.Set(QStringLiteral("doneprice"), MoneyText(o.doneprice));
    t.Set(QStringLiteral("seller"), o.seller);
    t.Set(QStringLiteral("processor"), o.processor);
    t.Set(QStringLiteral("summary"), o.summary);
    const QString* selfdefs[] = {&o.selfdef0, &o.selfdef1, &o.selfdef2, &o.selfdef3,
                                 &o.selfdef4, &o.selfdef5, &o.selfdef6, &o.selfdef7};
    for (int i = 0; i < 8; ++i)
        t.Set(QStringLiteral("selfdef%1").arg(i), *selfdefs[i]);
    t.Set(QStringLiteral("contactneed"), o.contactneed ? QStringLiteral("需要") : QStringLiteral("不需要"));
    t.Set(QStringLiteral("integ"), MoneyText(o.integ));
    return t;
}

BillFieldTexts BillFieldTextsOf(const DeclarePriceInfo& q)
{
    BillFieldTexts t;
    t.Set(QStringLiteral("declarepriceno"), q.declarepriceno);
    t.Set(QStringLiteral("contactorname"), q.contactorname);
    t.Set(QStringLiteral("compname"), q.compname);
    t.Set(QStringLiteral("phone"), q.phone);
    t.Set(QStringLiteral("customertype"), q.customertype);
    t.Set(QStringLiteral("declaretime"), q.declaretime.left(10));
    t.Set(QStringLiteral("declareendtime"), q.declareendtime.left(10));
    t.Set(QStringLiteral("declarepersion"), q.declarepersion);
    t.Set(QStringLiteral("summary"), q.summary);
    return t;
}

BillFieldTexts BillFieldTextsOf(const DeliveryInfo& d)
{
    BillFieldTexts t;
    t.Set(QStringLiteral("expresscompname"), d.expresscompname);
    t.Set(QStringLiteral("fax"), d.fax);
    t.Set(QStringLiteral("deliveryphone"), d.deliveryphone);
    t.Set(QStringLiteral("recvname"), d.recvname);
    t.Set(QStringLiteral("recvaddr"), d.recvaddr);
    t.Set(QStringLiteral("contactorname"), d.contactorname);
    t.Set(QStringLiteral("contactorphone"), d.contactorphone);
    t.Set(QStringLiteral("deliverypersion"), d.deliverypersion);
    t.Set(QStringLiteral("deliverytime"), d.deliverytime);
    t.Set(QStringLiteral("deliverno"), d.deliverno);
    t.Set(QStringLiteral("fees"), MoneyText(d.fees));
    t.Set(QStringLiteral("arrivetime"), d.arrivetime);
    t.Set(QStringLiteral("expectarrivetime"), d.expectarrivetime);
    t.Set(QStringLiteral("summary"), d.summary);
    t.Set(QStringLiteral("deliverymethod"), d.deliverymethod);
    t.Set(QStringLiteral("sendno"), d.sendno);
    t.Set(QStringLiteral("expectdeliverytime"), d.expectdeliverytime.left(10));
    return t;
}

BillFieldTexts BillFieldTextsOf(const OutStorageBillInfo& b)
{
    BillFieldTexts t;
    t.Set(QStringLiteral("outstoragetitle"), b.outstoragetitle);
    t.Set(QStringLiteral("outstorageno"), b.outstorageno);
    t.Set(QStringLiteral("storagename"), b.storagename);
    t.Set(QStringLiteral("addpersion"), b.addpersion);
    t.Set(QStringLiteral("asstradetitle"), b.asstradetitle);
    t.Set(QStringLiteral("outtime"), b.outtime.left(10));
    t.Set(QStringLiteral("outpersion"), b.outpersion);
    t.Set(QStringLiteral("addtime"), b.addtime.left(10));
    t.Set(QStringLiteral("summary"), b.summary);
    return t;
}

BillFieldTexts BillFieldTextsOf(const AfterMarketInfo& c)
{
    static const QString kUrgency[] = {QString(), QStringLiteral("一般"), QStringLiteral("紧急"),
                                       QStringLiteral("非常紧急")};
    BillFieldTexts t;
    t.Set(QStringLiteral("contactorname"), c.contactorname);
    t.Set(QStringLiteral("compname"), c.compname);
    t.Set(QStringLiteral("donepers"), c.donepers);
    t.Set(QStringLiteral("status"), c.status);
    t.Set(QStringLiteral("time"), c.time);
    t.Set(QStringLiteral("mergedep"), c.mergedep >= 1 && c.mergedep <= 3 ? kUrgency[c.mergedep] : QString());
    t.Set(QStringLiteral("reason"), c.reason);
    t.Set(QStringLiteral("donesuggest"), c.donesuggest);
    t.Set(QStringLiteral("doneresult"), c.doneresult);
    t.Set(QStringLiteral("summary"), c.summary);
    return t;
}

BillFieldTexts BillFieldTextsOf(const PurchaseInfo& p)
{
    BillFieldTexts t;
    t.Set(QStringLiteral("contactor"), p.contactor);
    t.Set(QStringLiteral("supplier"), p.supplier);
    t.Set(QStringLiteral("phone"), p.phone);
    t.Set(QStringLiteral("fax"), p.fax);
    t.Set(QStringLiteral("purchasetime"), p.purchasetime.left(10));
    t.Set(QStringLiteral("purchasepersion"), p.purchasepersion);
    t.Set(QStringLiteral("addpersion"), p.addpersion);
    t.Set(QStringLiteral("summary"), p.summary);
    t.Set(QStringLiteral("purchaseno"), p.purchaseno);
    t.Set(QStringLiteral("purchasetilte"), p.purchasetilte);
    return t;
}

BillFieldTexts BillFieldTextsOf(const InStorageBillInfo& b)
{
    BillFieldTexts t;
    t.Set(QStringLiteral("instoragetitle"), b.instoragetitle);
    t.Set(QStringLiteral("instorageno"), b.instorageno);
    t.Set(QStringLiteral("storagename"), b.storagename);
    t.Set(QStringLiteral("addpersion"), b.addpersion);
    t.Set(QStringLiteral("asspurchase"), b.asspurchase);
    t.Set(QStringLiteral("assreturngoods"), b.assreturngoods);
    t.Set(QStringLiteral("intime"), b.intime.left(10));
    t.Set(QStringLiteral("inpersion"), b.inpersion);
    t.Set(QStringLiteral("addtime"), b.addtime.left(10));
    t.Set(QStringLiteral("summary"), b.summary);
    return t;
}

// ----------------------------------------------------------------- lines

namespace {

template <class Line> BillPrintLine PricedLine(const Line& l)
{
    BillPrintLine p;
    p.productName = l.productname;
    p.productNo = l.productno;
    p.specs = l.specs;
    p.model = l.producttype;
    p.unit = l.unit;
    p.num = l.num;
    p.discount = l.discount;
    p.price = l.perprice;
    p.total = l.totalprice;
    return p;
}

template <class Line> void SelfDefs(BillPrintLine& p, const Line& l)
{
    const QString* texts[] = {&l.selfdef0, &l.selfdef1, &l.selfdef2, &l.selfdef3, &l.selfdef4,  &l.selfdef5,
                              &l.selfdef6, &l.selfdef7, &l.selfdef8, &l.selfdef9, &l.selfdef10, &l.selfdef11};
    for (int i = 0; i < 12; ++i)
        p.custom[i] = *texts[i];
}

} // namespace

BillPrintLine BillPrintLineOf(const TransactionProductInfo& line)
{
    BillPrintLine p = PricedLine(line);
    SelfDefs(p, line);
    return p;
}

BillPrintLine BillPrintLineOf(const DeliveryProductInfo& line)
{
    BillPrintLine p = PricedLine(line);
    SelfDefs(p, line);
    return p;
}

BillPrintLine BillPrintLineOf(const PurchaseProductInfo& line)
{
    BillPrintLine p = PricedLine(line);
    SelfDefs(p, line);
    return p;
}

BillPrintLine BillPrintLineOf(const DeclareProductInfo& l)
{
    BillPrintLine p = PricedLine(l);
    const QString* texts[] = {&l.declareproductself0, &l.declareproductself1,  &l.declareproductself2,
                              &l.declareproductself3, &l.declareproductself4,  &l.declareproductself5,
                              &l.declareproductself6, &l.declareproductself7,  &l.declareproductself8,
                              &l.declareproductself9, &l.declareproductself10, &l.declareproductself11};
    for (int i = 0; i < 12; ++i)
        p.custom[i] = *texts[i];
    return p;
}

BillPrintLine BillPrintLineOf(const ReturnProductInfo& l)
{
    BillPrintLine p = PricedLine(l);
    const QString* texts[] = {&l.returnproductself0, &l.returnproductself1,  &l.returnproductself2,
                              &l.returnproductself3, &l.returnproductself4,  &l.returnproductself5,
                              &l.returnproductself6, &l.returnproductself7,  &l.returnproductself8,
                              &l.returnproductself9, &l.returnproductself10, &l.returnproductself11};
    for (int i = 0; i < 12; ++i)
        p.custom[i] = *texts[i];
    return p;
}

BillPrintLine BillPrintLineOf(const InStorageInfo& l)
{
    BillPrintLine p;
    p.productName = l.productname;
    p.productNo = l.productno;
    p.specs = l.specs;
    p.model = l.producttype;
    p.unit = l.productunit;
    p.num = l.num;
    p.discount = l.discount;
    p.price = l.perprice;
    p.total = l.totalprice;
    p.warehouse = l.storagename;
    const QString* texts[] = {&l.inproductselfdef0, &l.inproductselfdef1,  &l.inproductselfdef2,
                              &l.inproductselfdef3, &l.inproductselfdef4,  &l.inproductselfdef5,
                              &l.inproductselfdef6, &l.inproductselfdef7,  &l.inproductselfdef8,
                              &l.inproductselfdef9, &l.inproductselfdef10, &l.inproductselfdef11};
    for (int i = 0; i < 12; ++i)
        p.custom[i] = *texts[i];
    return p;
}

QStringList BillLineFieldNames(BillLineLayout layout)
{
    QStringList names = {QStringLiteral("序号"), QStringLiteral("产品名称"), QStringLiteral("产品编号"),
                         QStringLiteral("规格"), QStringLiteral("型号"),     QStringLiteral("单位"),
                         QStringLiteral("数目")};
    if (layout == BillLineLayout::Priced)
        names += {QStringLiteral("折扣"), QStringLiteral("单价"), QStringLiteral("总价")};
    for (int i = 1; i <= 12; ++i)
        names.append(QStringLiteral("自定义%1").arg(i));
    if (layout == BillLineLayout::Storage)
        names.append(QStringLiteral("仓库"));
    return names;
}

BillLinesSource::BillLinesSource(BillLineLayout layout, const std::vector<BillPrintLine>& lines)
    : m_layout(layout), m_lines(lines)
{
}

QVariant BillLinesSource::FieldValue(int record, const QString& field) const
{
    if (record < 0 || record >= RecordCount())
        return {};
    const BillPrintLine& l = m_lines[static_cast<size_t>(record)];
    const bool priced = m_layout == BillLineLayout::Priced;
    const QString f = field.trimmed();
    if (f == QStringView(u"序号"))
        return record + 1;
    if (f == QStringView(u"产品名称"))
        return l.productName;
    if (f == QStringView(u"产品编号"))
        return l.productNo;
    if (f == QStringView(u"规格"))
        return l.specs;
    if (f == QStringView(u"型号"))
        return l.model;
    if (f == QStringView(u"单位"))
        return l.unit;
    if (f == QStringView(u"数目"))
        return l.num;
    if (priced && f == QStringView(u"折扣"))
        return l.discount;
    if (priced && f == QStringView(u"单价"))
        return l.price;
    if (priced && f == QStringView(u"总价"))
        return l.total;
    if (!priced && f == QStringView(u"仓库"))
        return l.warehouse;
    if (f.startsWith(QStringView(u"自定义"))) {
        bool ok = false;
        const int n = f.mid(3).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return l.custom[static_cast<size_t>(n - 1)];
    }
    return {};
}

// ----------------------------------------------------------------- printing

bool CheckBillPrintRight(int kind)
{
    if (kind == kPrintTransaction && !HasRight(&RightsInfo::printTransactions)) {
        ShowMessage(QStringLiteral("你没有权限打印订单"));
        return false;
    }
    return true;
}

bool PrintBillFromTemplate(const BillPrintRequest& request, const QString& templateName,
                           BillPrintState* state)
{
    if (!CheckBillPrintRight(request.kind))
        return false;
    QString name = templateName.trimmed();
    if (name.isEmpty())
        name = ReadDefaultPrintTemplate(request.kind);
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("没有设置默认打印模板"));
        return false;
    }
    const QString path = QDir(request.folder).filePath(name);
    if (state)
        state->templatePath = path;

    ReportTemplate report;
    QString error;
    if (!LoadReportTemplate(path, &report, &error)) {
        ShowMessage(error, MB_ICONWARNING);
        return false;
    }
    const QString ini = CompanionIniPath(path);
    const std::vector<PrintParameterInfo> bindings =
        ini.isEmpty() ? std::vector<PrintParameterInfo>() : LoadPrintParameterBindings(request.kind, ini);
    if (state)
        state->bindings = bindings;

    // The agreed total, its capitals and the note come from the same cents.
    BillFieldTexts fields = request.fields;
    if (request.agreedTotal) {
        Money linesTotal;
        for (const BillPrintLine& l : request.lines)
            linesTotal += Money::FromDouble(l.total);
        const Money agreed = *request.agreedTotal;
        fields.Set(QStringLiteral("billtotal"), agreed.Text());
        fields.Set(QStringLiteral("billtotalcapital"), agreed.Capitals());
        fields.Set(QStringLiteral("billtotalnote"),
                   agreed == linesTotal ? QString()
                                        : QStringLiteral("明细合计：%1　%2：%3")
                                              .arg(linesTotal.Text(), request.agreedCaption, agreed.Text()));
    }
    // Several fields may feed one parameter: the later binding in catalog order wins.
    TemplateFill fill;
    for (const PrintParameterInfo& b : bindings) {
        if (b.paramName.isEmpty() || !report.HasParameter(b.paramName))
            continue;
        if (const QString* text = fields.Find(b.billField))
            fill.SetParameter(b.paramName, *text);
    }
    const BillLinesSource lines(request.layout, request.lines);
    fill.records = &lines;

    bool done = true;
    switch (request.output) {
    case BillOutput::Preview:
        PreviewTemplate(report, fill, request.parent);
        break;
    case BillOutput::Printer:
        done = PrintTemplate(report, fill, false, &error, request.parent);
        break;
    case BillOutput::PrintDialog:
        done = PrintTemplate(report, fill, true, &error, request.parent);
        break;
    case BillOutput::Pdf:
        done = WriteTemplatePdf(report, fill, request.pdfPath, &error);
        break;
    }
    if (!done && !error.isEmpty())
        ShowMessage(error, MB_ICONWARNING);
    return done;
}

bool PickTemplateFromMenu(const BillPrintRequest& request, QWidget* button, BillPrintState* state)
{
    if (!CheckBillPrintRight(request.kind))
        return false;
    std::vector<QString> names;
    ListTemplateFiles(request.folder, &names);
    QStringList list;
    for (const QString& n : names)
        list.append(n);
    int chosen = -1;
    if (g_menuHook) {
        chosen = g_menuHook(list);
    } else {
        QMenu menu(button);
        for (int i = 0; i < list.size(); ++i)
            menu.addAction(list[i])->setData(i);
        const QPoint at = button ? button->mapToGlobal(button->rect().bottomLeft()) : QCursor::pos();
        if (QAction* action = menu.exec(at))
            chosen = action->data().toInt();
    }
    if (chosen < 0 || chosen >= list.size())
        return false;
    return PrintBillFromTemplate(request, list[chosen], state);
}

void SetTemplateMenuHook(TemplateMenuHook hook)
{
    g_menuHook = std::move(hook);
}

void SetPrintTemplateSettingsOpener(PrintTemplateSettingsOpener opener)
{
    g_settingsOpener = std::move(opener);
}

void OpenPrintTemplateSettings(int kind, QString* folder)
{
    if (g_settingsOpener)
        g_settingsOpener(kind, folder);
    else
        ShowModuleNotBuilt(PeltoModule::Printing);
}
