#pragma once

#include "common/BillPrinting.h"
#include "data/RowTable.h"
#include "data/TeamRows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The kinds of printable bills. Each module registers its own kinds from its Register…Module():
// how the settings file and the template folders name the kind, the template that ships with it,
// the fields its forms print (with their captions in the binding catalogue and their formats),
// how its lines map onto the printed line, its agreed total and its print right. The print kit
// (BillPrinting.h) keeps only what is the same for every kind, so a new kind needs no edit outside
// its module.
//
//     BillKind kind;
//     // number of the forms and the settings file; printtempset.ini "delivery" and "deliverypath";
//     // printtemplate/发货单; :/templates/delivery.grf copied there as 发货单.grf
//     kind.Name(kPrintDelivery, u"delivery"_s, u"发货单"_s, u"delivery"_s, u"发货单"_s);
//     kind.fields = {{"recvname", u"收货单位"}, {"fees", u"邮寄费用", BillFieldFormat::Amount}, ...};
//     RegisterBillKind(kind);
//
//     BillPrintRequest request = MakeBillPrintRequest(kPrintDelivery, delivery, lines, BillOutput::Preview);

// How a bill field's value is printed.
enum class BillFieldFormat
{
    Text,   // as stored
    Day,    // the first ten characters ("2024-03-05" of "2024-03-05 10:00:00")
    Amount, // "%.2f" of the exact cents
    Choice, // a stored number as the text at that place of `choices` (none outside them)
};

// One field a kind's forms print: the bill field name (the column of the bill's row it is read
// from) and its caption in the binding catalogue (none: printed when bound by hand, never offered).
struct BillFieldDef
{
    QString field;
    QString caption;
    BillFieldFormat format = BillFieldFormat::Text;
    QStringList choices;

    BillFieldDef(QString name, QString shownAs = {}, BillFieldFormat how = BillFieldFormat::Text,
                 QStringList texts = {})
        : field(std::move(name)), caption(std::move(shownAs)), format(how), choices(std::move(texts))
    {
    }
    BillFieldDef(const char* name, const char16_t* shownAs = nullptr,
                 BillFieldFormat how = BillFieldFormat::Text, QStringList texts = {})
        : BillFieldDef(QLatin1String(name), shownAs ? QString::fromUtf16(shownAs) : QString(), how,
                       std::move(texts))
    {
    }
};

// Which columns of a bill's line row fill the printed line. The defaults are the columns every
// product line keeps; customPrefix followed by 0 to 11 gives 自定义1 to 自定义12.
struct BillLineColumns
{
    QString productName = QStringLiteral("productname");
    QString productNo = QStringLiteral("productno");
    QString specs = QStringLiteral("specs");
    QString model = QStringLiteral("producttype");
    QString unit = QStringLiteral("unit");
    QString num = QStringLiteral("num");
    QString discount = QStringLiteral("discount");
    QString price = QStringLiteral("perprice");
    QString total = QStringLiteral("totalprice");
    QString customPrefix = QStringLiteral("selfdef");
    QString warehouse; // none
};

struct BillKind
{
    int number = -1;         // the kind's number in the forms and the settings dialog
    QString key;             // its key in printtempset.ini ("<key>path" names its folder)
    QString folderName;      // its default folder: g_appDir/printtemplate/<folderName>
    QString shippedResource; // the template shipped in :/templates (without ".grf"); empty: none
    QString shippedName;     // the file name it gets in the folder (without ".grf")
    std::vector<BillFieldDef> fields;
    // The binding catalogue when it is not the captioned fields (orders read theirs from their
    // configurable columns); the agreed total's entries are added to either.
    std::function<std::vector<PrintParameterInfo>()> catalogue;
    // The agreed amount the user may type over (orders' doneprice, quotations' declaretotalprice):
    // the printed total and its capitals are this amount, under this caption. Empty: none.
    QString agreedTotalField;
    QString agreedCaption;
    BillLineLayout layout = BillLineLayout::Priced;
    BillLineColumns lineColumns;
    bool hasLines = true;
    // The right needed to print (the member's flag) and the refusal; null: anyone may print.
    int RightsInfo::*printRight = nullptr;
    QString printRefusedText;

    // Names the kind: number, settings key, default folder and shipped template with its name.
    void Name(int kindNumber, QString settingsKey, QString folder, QString resource, QString fileName)
    {
        number = kindNumber;
        key = std::move(settingsKey);
        folderName = std::move(folder);
        shippedResource = std::move(resource);
        shippedName = std::move(fileName);
    }
};

// Registers the kind under its number; registering the number again replaces it.
void RegisterBillKind(BillKind kind);
// The kind of that number; null when no module registered it.
const BillKind* FindBillKind(int number);
// The numbers of every registered kind, lowest first.
std::vector<int> BillKindNumbers();
// Tests: the registry as it is, and a way back to it (common/RegistrySnapshot.h).
std::function<void()> SaveBillKinds();

// The captioned fields of the kind, in order, as binding catalogue entries.
std::vector<PrintParameterInfo> BillFieldCatalogue(const std::vector<BillFieldDef>& fields);
// The printed text of a stored value in the field's format.
QString BillFieldText(const BillFieldDef& def, const QVariant& value);

// The texts of a bill row's fields as its kind prints them: every field of the kind that is a
// column of the row's table (ignoring case), in the field's format. Fields that are no column of
// the row are left out, so the texts of two rows of one bill (a quotation and its contract) add up.
template <class Row> BillFieldTexts BillFieldTextsOf(int kind, const Row& row)
{
    BillFieldTexts texts;
    const BillKind* k = FindBillKind(kind);
    if (!k)
        return texts;
    const RowTable<Row>& table = TableOf<Row>();
    for (const BillFieldDef& def : k->fields) {
        for (const ColumnBinding<Row>& c : table.Columns()) {
            if (def.field.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) {
                texts.Set(def.field, BillFieldText(def, RowTable<Row>::MemberValue(row, c.member)));
                break;
            }
        }
    }
    return texts;
}

// A line row as its kind prints it (the kind's lineColumns of the line's table).
template <class Line> BillPrintLine BillPrintLineOf(int kind, const Line& line)
{
    BillPrintLine printed;
    const BillKind* k = FindBillKind(kind);
    if (!k)
        return printed;
    const BillLineColumns& m = k->lineColumns;
    const RowTable<Line>& table = TableOf<Line>();
    auto value = [&](const QString& column) -> QVariant {
        if (column.isEmpty())
            return {};
        for (const ColumnBinding<Line>& c : table.Columns())
            if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                return RowTable<Line>::MemberValue(line, c.member);
        return {};
    };
    printed.productName = value(m.productName).toString();
    printed.productNo = value(m.productNo).toString();
    printed.specs = value(m.specs).toString();
    printed.model = value(m.model).toString();
    printed.unit = value(m.unit).toString();
    printed.num = value(m.num).toDouble();
    printed.discount = value(m.discount).toDouble();
    printed.price = value(m.price).toDouble();
    printed.total = value(m.total).toDouble();
    for (int i = 0; i < 12; ++i)
        printed.custom[static_cast<size_t>(i)] = value(m.customPrefix + QString::number(i)).toString();
    printed.warehouse = value(m.warehouse).toString();
    return printed;
}

// What a form hands the print kit for a bill and its lines: the kind's template folder, the
// bill's field texts, its lines in the kind's layout and, for a kind with an agreed total, that
// amount of the bill.
template <class Row, class Line>
BillPrintRequest MakeBillPrintRequest(int kind, const Row& bill, const std::vector<Line>& lines,
                                      BillOutput output)
{
    BillPrintRequest request;
    request.kind = kind;
    request.folder = ReadPrintTemplateFolder(kind);
    request.fields = BillFieldTextsOf(kind, bill);
    request.output = output;
    const BillKind* k = FindBillKind(kind);
    if (!k)
        return request;
    request.layout = k->layout;
    request.lines.reserve(lines.size());
    for (const Line& line : lines)
        request.lines.push_back(BillPrintLineOf(kind, line));
    if (!k->agreedTotalField.isEmpty()) {
        for (const ColumnBinding<Row>& c : TableOf<Row>().Columns())
            if (k->agreedTotalField.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                request.agreedTotal =
                    Money::FromDouble(RowTable<Row>::MemberValue(bill, c.member).toDouble());
        request.agreedCaption = k->agreedCaption;
    }
    return request;
}
