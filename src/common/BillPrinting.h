#pragma once

#include "data/Money.h"
#include "platform/reporting/TemplateFill.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Printing a bill from a template. Every printable bill form (orders, quotations, returns,
// deliveries, complaints, stock bills, purchases) keeps the folder of its kind's templates,
// hands the texts of its bill fields and its lines to PrintBillFromTemplate and opens the
// settings through the PrintTemplateSettingsDialog hook (common/hooks/PrintingDialogs.h). The templates of a
// kind lie in one folder as
// ".grf" files, each with a companion ".ini" whose section "Param" binds bill fields (keys) to
// template parameters (values); config/printtempset.ini names each kind's folder and default.
// The kinds themselves (their numbers, fields, lines and rights) are registered by their modules
// (BillKinds.h); a number no module registered has no folder, no fields and prints nothing.

// One bindable bill field, or one binding of a template parameter.
struct PrintParameterInfo
{
    int id = 0;
    QString source;    // the binding dialog: the template the parameter was read from
    QString paramName; // the template parameter; empty when the field is bound to none
    QString caption;   // the bill field's Chinese caption
    QString billField; // the name under which the form supplies the field's text
};

// ----------------------------------------------------------------- settings and folders

QString PrintTemplateSettingsPath(); // config/printtempset.ini
// The kind's key in the settings file ("transaction", "declare", ...); empty for a kind no module
// registered.
QString PrintKindKey(int kind);
// g_appDir/printtemplate/<订单, 报价单, ...>; empty for a kind no module registered.
QString DefaultPrintTemplateFolder(int kind);
// The kind's template folder (what a printable form reads when it is made): the settings
// file's "<key>path", or the default folder. When the folder holds no template, the kind's
// shipped template and its bindings are copied into it and, if the kind has no default
// template yet, made its default, so printing works on a fresh installation.
QString ReadPrintTemplateFolder(int kind);
// The kind's default template file name; empty when none is set.
QString ReadDefaultPrintTemplate(int kind);
// Both keys of the kind (what OK of the settings dialog stores).
void WritePrintTemplateSettings(int kind, const QString& templateName, const QString& folder);
// The file name the kind's shipped template gets in its folder ("销售订单.grf", ...); empty for
// a kind that ships none.
QString ShippedTemplateFileName(int kind);
// Copies the shipped template when the folder holds none; true when it copied.
bool InstallShippedTemplate(int kind, const QString& folder);

// Appends the file names (no folder) of the "*.grf" files in the folder, in the file system's
// order; hidden and special files are skipped, a missing folder adds nothing.
void ListTemplateFiles(const QString& folder, std::vector<QString>* names);
// The template path with every ".grf" (exact case) replaced by ".ini"; empty when the path holds
// no ".grf", which means the template has no companion file.
QString CompanionIniPath(const QString& templatePath);

// ----------------------------------------------------------------- bindings

// The kind's bindable fields with caption and bill field name (a kind may read its configurable
// fields from the database, shown ones only), then the agreed total's fields of a kind that has
// one. A kind no module registered: empty.
std::vector<PrintParameterInfo> GetPrintParameterCatalog(int kind);
// The catalog, each entry's parameter name read from section "Param" of the companion INI
// file. Empty while no user is logged in.
std::vector<PrintParameterInfo> LoadPrintParameterBindings(int kind, const QString& iniPath);

// ----------------------------------------------------------------- what a form prints

// The texts of a bill's fields by bill field name (compared ignoring case). A form gives the
// fields it knows; bindings to other fields are not printed.
class BillFieldTexts
{
public:
    void Set(const QString& billField, const QString& text) { m_texts.insert(billField.toLower(), text); }
    const QString* Find(const QString& billField) const
    {
        const auto it = m_texts.constFind(billField.toLower());
        return it == m_texts.constEnd() ? nullptr : &it.value();
    }
    int Count() const { return static_cast<int>(m_texts.size()); }
    // Takes every text of other (its text wins where both have the field).
    void Add(const BillFieldTexts& other) { m_texts.insert(other.m_texts); }

private:
    QHash<QString, QString> m_texts;
};

// The bill field names the printing forms of a kind supply: its fields, then the agreed total's.
QStringList BillFieldNames(int kind);

// The bill fields of an agreed total (orders, quotations, contracts, returns): "billtotal" (合计
// 金额, the figure), "billtotalcapital" (合计金额大写, the same cents in capitals) and
// "billtotalnote" (金额说明: "明细合计：120.00　订单金额：100.00" when the agreed amount differs
// from the sum of the lines, else empty). PrintBillFromTemplate fills them from the request.
bool HasAgreedTotal(int kind);

// One line of a bill as it is printed.
struct BillPrintLine
{
    QString productName;
    QString productNo;
    QString specs;
    QString model;
    QString unit;
    double num = 0.0;
    double discount = 0.0;
    double price = 0.0;
    double total = 0.0;
    std::array<QString, 12> custom; // 自定义1 to 自定义12
    QString warehouse;
};

// Priced lines: 序号 产品名称 产品编号 规格 型号 单位 数目 折扣 单价 总价 自定义1-12.
// Storage lines: 序号 产品名称 产品编号 规格 型号 单位 数目 自定义1-12 仓库.
enum class BillLineLayout
{
    Priced,
    Storage,
};
QStringList BillLineFieldNames(BillLineLayout layout);

// The detail records of a bill: 序号 is the 1-based line number, 数目/折扣/单价/总价 are numbers
// (单价 and 总价 the amounts rounded once to the cent from their decimal values, as the windows
// show them), the rest texts; fields the layout lacks are not there.
class BillLinesSource final : public TemplateRecordSource
{
public:
    BillLinesSource(BillLineLayout layout, const std::vector<BillPrintLine>& lines);
    int RecordCount() const override { return static_cast<int>(m_lines.size()); }
    QVariant FieldValue(int record, const QString& field) const override;

private:
    BillLineLayout m_layout;
    const std::vector<BillPrintLine>& m_lines;
};

enum class BillOutput
{
    Preview,     // the print preview (bill editors, the complaint list)
    Printer,     // the default printer without a dialog (the order and delivery lists)
    PrintDialog, // the print dialog, then the chosen printer
    Pdf,         // a PDF file (pdfPath)
};

// One print of a bill: what the form gives, read at the moment the user asks to print, so what
// the user sees is what prints.
struct BillPrintRequest
{
    int kind = -1;
    QString folder; // the form's template folder
    BillFieldTexts fields;
    BillLineLayout layout = BillLineLayout::Priced;
    std::vector<BillPrintLine> lines; // none for a complaint
    // The bill's agreed amount, which the user may type over (订单金额, 报价总额, 退款金额) and
    // its caption: the printed total and its capitals are this amount.
    std::optional<Money> agreedTotal;
    QString agreedCaption;
    BillOutput output = BillOutput::Preview;
    QString pdfPath;
    QWidget* parent = nullptr;
};

// What a form keeps of its last print.
struct BillPrintState
{
    QString templatePath;
    std::vector<PrintParameterInfo> bindings;
};

// The print right of the kind (orders: "打印成交记录"), with the refusal its module registered
// ("你没有权限打印订单"); false after the message without it. Printing tests it itself.
bool CheckBillPrintRight(int kind);

// Prints the bill with the named template of its folder, or with the kind's default template
// when the name is empty: tests the print right, loads the template (a template that cannot be
// loaded is reported with its path), fills every bound parameter whose bill field the form
// gave, feeds the lines and sends the result to the output. True when it was output.
bool PrintBillFromTemplate(const BillPrintRequest& request, const QString& templateName,
                           BillPrintState* state = nullptr);

// The drop-down of a form's print button: tests the print right, lists the templates of the
// folder in a menu at the button's bottom-left corner and prints with the one chosen.
bool PickTemplateFromMenu(const BillPrintRequest& request, QWidget* button, BillPrintState* state = nullptr);
