/*
 * Finds, installs and lists the print templates of a bill kind, reads which template parameter
 * each bill field feeds, and prints a bill by filling a template. A kind's own facts come from
 * FindBillKind, and the lookups give empty results for a number that is not registered. The folder
 * and default template of a kind are kept in one settings file, while the bindings lie in an INI
 * file beside each template. PickTemplateFromMenu only chooses a name; PrintBillFromTemplate then
 * checks the right, loads the template, binds, fills and sends it to the output.
 */
#include "common/BillPrinting.h"

#include "common/BillKinds.h"
#include "data/CurrentUser.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/FileMode.h"
#include "platform/Profile.h"
#include "platform/reporting/TemplateFile.h"
#include "platform/reporting/TemplateOutput.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QWidget>

#include <sys/stat.h>

// The shipped templates live in the program's resources (res/templates.qrc).
static void InitTemplateResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the
    // anonymous one below.
    Q_INIT_RESOURCE(templates);
}

namespace {

const QString kSettingsSection = QStringLiteral("DefaultTemplate");
const QString kParamSection = QStringLiteral("Param");

// The settings file and the companion files were read into fixed buffers: 100 characters for a
// template name, 1024 for a folder or a parameter name.
constexpr int kNameChars = 99;
constexpr int kPathChars = 1023;

// The agreed total of a priced bill: its figure, its capitals and the note when the lines differ.
std::vector<PrintParameterInfo> AgreedTotalCatalogue()
{
    // PrintBillFromTemplate sets its texts under these same three names; a name changed in one
    // place only would no longer be found when the template is filled.
    return BillFieldCatalogue({{"billtotal", u"合计金额"},
                               {"billtotalcapital", u"合计金额（大写）"},
                               {"billtotalnote", u"金额说明"}});
}

} // namespace

// ----------------------------------------------------------------- settings and folders

QString PrintTemplateSettingsPath()
{
    return ConfigPath(QStringLiteral("printtempset.ini"));
}

QString PrintKindKey(int kind)
{
    const BillKind* k = FindBillKind(kind);
    return k ? k->key : QString();
}

QString DefaultPrintTemplateFolder(int kind)
{
    const BillKind* k = FindBillKind(kind);
    if (!k)
        return {};
    return AppPath(QStringLiteral("printtemplate/") + k->folderName);
}

// The stored name includes its extension, since printing joins it to the folder as it is. Empty
// when no default has been set.
QString ReadDefaultPrintTemplate(int kind)
{
    if (!FindBillKind(kind))
        return {};
    return GetProfileString(PrintTemplateSettingsPath(), kSettingsSection, PrintKindKey(kind))
        .left(kNameChars);
}

QString ReadPrintTemplateFolder(int kind)
{
    if (!FindBillKind(kind))
        return {};
    const QString folder =
        GetProfileString(PrintTemplateSettingsPath(), kSettingsSection,
                         PrintKindKey(kind) + QStringLiteral("path"), DefaultPrintTemplateFolder(kind))
            .left(kPathChars);
    // Reading the folder can therefore write to disk. This runs on each read but acts only while
    // the folder holds no template, so a user who removes the last one gets the shipped one back
    // at the next read.
    InstallShippedTemplate(kind, folder);
    return folder;
}

void WritePrintTemplateSettings(int kind, const QString& templateName, const QString& folder)
{
    if (!FindBillKind(kind))
        return;
    const QString file = PrintTemplateSettingsPath();
    WriteProfileString(file, kSettingsSection, PrintKindKey(kind), templateName);
    WriteProfileString(file, kSettingsSection, PrintKindKey(kind) + QStringLiteral("path"), folder);
}

QString ShippedTemplateFileName(int kind)
{
    const BillKind* k = FindBillKind(kind);
    return k && !k->shippedResource.isEmpty() ? k->shippedName + QStringLiteral(".grf") : QString();
}

// True only when the template was copied by this call. False covers an unknown kind, a kind that
// ships none, a folder that already has a template and a failed copy alike.
bool InstallShippedTemplate(int kind, const QString& folder)
{
    const BillKind* k = FindBillKind(kind);
    if (!k || k->shippedResource.isEmpty() || folder.isEmpty())
        return false;
    std::vector<QString> names;
    // A folder that does not exist yet lists as empty, so it goes on to be created below.
    ListTemplateFiles(folder, &names);
    if (!names.empty())
        return false;
    InitTemplateResources();
    const QString resource = QStringLiteral(":/templates/") + k->shippedResource;
    const QString target = QDir(folder).filePath(ShippedTemplateFileName(kind));
    if (!QDir().mkpath(folder) || !QFile::copy(resource + QStringLiteral(".grf"), target))
        return false;
    // Copies of resources are read-only; the user edits and rebinds them, as files of his own.
    const mode_t writable = NewFileMode();
    ::chmod(QFile::encodeName(target).constData(), writable);
    // The companion file carries the shipped bindings. One that is already there is kept, and
    // failing to copy it does not undo the template's installation.
    const QString ini = CompanionIniPath(target);
    if (!QFile::exists(ini) && QFile::copy(resource + QStringLiteral(".ini"), ini))
        ::chmod(QFile::encodeName(ini).constData(), writable);
    // A default the user has already chosen stays; only an empty setting is filled with the
    // shipped file's name.
    if (ReadDefaultPrintTemplate(kind).isEmpty())
        WriteProfileString(PrintTemplateSettingsPath(), kSettingsSection, PrintKindKey(kind),
                           ShippedTemplateFileName(kind));
    return true;
}

// Appends to names without clearing it, in no particular order; a missing folder adds nothing.
void ListTemplateFiles(const QString& folder, std::vector<QString>* names)
{
    // QDir takes an empty path as the current directory, which would list unrelated files.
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
    // "a.grf" gives "a.ini". The match is case-sensitive, so "a.GRF", which ListTemplateFiles does
    // list, gives an empty path, and callers must take that as a template without bindings.
    const QString grf = QStringLiteral(".grf");
    if (!templatePath.contains(grf, Qt::CaseSensitive))
        return {};
    QString ini = templatePath;
    return ini.replace(grf, QStringLiteral(".ini"), Qt::CaseSensitive);
}

// ----------------------------------------------------------------- bindings

std::vector<PrintParameterInfo> GetPrintParameterCatalog(int kind)
{
    const BillKind* k = FindBillKind(kind);
    if (!k)
        return {};
    // The agreed total's entries go last. As the later binding wins when two fields feed one
    // parameter, they take precedence over the kind's own fields.
    std::vector<PrintParameterInfo> out = k->catalogue ? k->catalogue() : BillFieldCatalogue(k->fields);
    if (!k->agreedTotalField.isEmpty()) {
        const std::vector<PrintParameterInfo> agreed = AgreedTotalCatalogue();
        out.insert(out.end(), agreed.begin(), agreed.end());
    }
    return out;
}

bool HasAgreedTotal(int kind)
{
    const BillKind* k = FindBillKind(kind);
    return k && !k->agreedTotalField.isEmpty();
}

std::vector<PrintParameterInfo> LoadPrintParameterBindings(int kind, const QString& iniPath)
{
    if (!g_currentUser.loggedIn)
        return {};
    // The result is the whole catalogue, with paramName filled from the [Param] section, where the
    // key is the bill field and the value the template's parameter. Entries that are not bound
    // stay in the list with an empty paramName.
    std::vector<PrintParameterInfo> bindings = GetPrintParameterCatalog(kind);
    for (PrintParameterInfo& b : bindings) {
        if (!b.billField.isEmpty() && !iniPath.isEmpty())
            b.paramName = GetProfileString(iniPath, kParamSection, b.billField).left(kPathChars);
    }
    return bindings;
}

// ----------------------------------------------------------------- bill fields and lines

QStringList BillFieldNames(int kind)
{
    const BillKind* k = FindBillKind(kind);
    if (!k)
        return {};
    // Unlike the binding catalogue, this also names the fields that have no caption.
    QStringList names;
    for (const BillFieldDef& f : k->fields)
        names.append(f.field);
    if (HasAgreedTotal(kind))
        for (const PrintParameterInfo& p : AgreedTotalCatalogue())
            names.append(p.billField);
    return names;
}

QStringList BillLineFieldNames(BillLineLayout layout)
{
    // FieldValue compares against these same texts, so a column added or renamed here must be
    // changed there too.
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

// Records count from 0 while the printed 序号 starts at 1. A field the layout does not have, such as
// 单价 on a bill that is not priced, gives an empty value, as an unknown name does.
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
    // The price and the total as every window shows them: their decimal values rounded once to
    // the cent, then printed in the template's format (a stored 910.005 prints 910.01).
    if (priced && f == QStringView(u"单价"))
        return Money::FromDouble(l.price).ToDouble();
    if (priced && f == QStringView(u"总价"))
        return Money::FromDouble(l.total).ToDouble();
    if (!priced && f == QStringView(u"仓库"))
        return l.warehouse;
    if (f.startsWith(QStringView(u"自定义"))) {
        bool ok = false;
        // The prefix is three characters long, so the number starts at the fourth: "自定义12" gives
        // 12 and reads custom[11], which BillPrintLineOf filled from the column ending in 11.
        // "自定义13" or the bare prefix finds nothing.
        const int n = f.mid(3).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return l.custom[static_cast<size_t>(n - 1)];
    }
    return {};
}

// ----------------------------------------------------------------- printing

bool CheckBillPrintRight(int kind)
{
    // Shows the refusal itself, so callers just return. A kind without a printRight passes.
    const BillKind* k = FindBillKind(kind);
    if (k && k->printRight && !HasRight(k->printRight)) {
        ShowMessage(k->printRefusedText);
        return false;
    }
    return true;
}

bool PrintBillFromTemplate(const BillPrintRequest& request, const QString& templateName,
                           BillPrintState* state)
{
    if (!CheckBillPrintRight(request.kind))
        return false;
    // A blank name asks for the kind's default template.
    QString name = templateName.trimmed();
    if (name.isEmpty())
        name = ReadDefaultPrintTemplate(request.kind);
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("没有设置默认打印模板"));
        return false;
    }
    const QString path = QDir(request.folder).filePath(name);
    // Recorded before loading, so state names the template tried even when it cannot be read.
    if (state)
        state->templatePath = path;

    ReportTemplate report;
    QString error;
    if (!LoadReportTemplate(path, &report, &error)) {
        ShowMessage(error, MB_ICONWARNING);
        return false;
    }
    const QString ini = CompanionIniPath(path);
    // Without bindings the template still prints, with the bill's lines but no parameter set from
    // its fields.
    const std::vector<PrintParameterInfo> bindings =
        ini.isEmpty() ? std::vector<PrintParameterInfo>() : LoadPrintParameterBindings(request.kind, ini);
    if (state)
        state->bindings = bindings;

    // The agreed total, its capitals and the note come from the same cents.
    BillFieldTexts fields = request.fields;
    if (request.agreedTotal) {
        // Each line is rounded to the cent before it is added, so the sum matches the totals
        // printed on the lines. Lines of 100.00 and 50.50 make 150.50: an agreed 150.50 leaves the
        // note empty, while an agreed 150.00 prints a note with both figures.
        MoneySum linesTotal;
        for (const BillPrintLine& l : request.lines)
            linesTotal += Money::FromDouble(l.total);
        const Money agreed = *request.agreedTotal;
        fields.Set(QStringLiteral("billtotal"), agreed.Text());
        fields.Set(QStringLiteral("billtotalcapital"), agreed.Capitals());
        fields.Set(QStringLiteral("billtotalnote"),
                   MoneySum(agreed) == linesTotal
                       ? QString()
                       : QStringLiteral("明细合计：%1　%2：%3")
                             .arg(linesTotal.Text(), request.agreedCaption, agreed.Text()));
    }
    // Several fields may feed one parameter: the later binding in catalog order wins.
    TemplateFill fill;
    for (const PrintParameterInfo& b : bindings) {
        if (b.paramName.isEmpty() || !report.HasParameter(b.paramName))
            continue;
        // A bound field that the bill has no text for leaves its parameter unset.
        if (const QString* text = fields.Find(b.billField))
            fill.SetParameter(b.paramName, *text);
    }
    // fill.records points at this local object, so fill must not be used after this function
    // returns.
    const BillLinesSource lines(request.layout, request.lines);
    fill.records = &lines;

    // A preview counts as done whatever the user does in it; the other outputs report their own
    // success.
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
    // An output that fails without giving an error text ends silently, with false as the only
    // sign.
    if (!done && !error.isEmpty())
        ShowMessage(error, MB_ICONWARNING);
    return done;
}

bool PickTemplateFromMenu(const BillPrintRequest& request, QWidget* button, BillPrintState* state)
{
    // Checked before the menu opens, so a member without the right gets the refusal instead of a
    // list to choose from. PrintBillFromTemplate checks again for its other callers.
    if (!CheckBillPrintRight(request.kind))
        return false;
    std::vector<QString> names;
    ListTemplateFiles(request.folder, &names);
    QStringList list;
    for (const QString& n : names)
        list.append(n);
    QMenu menu(button);
    for (int i = 0; i < list.size(); ++i)
        menu.addAction(list[i])->setData(i);
    // Opens at the button's lower left corner, or at the mouse cursor when there is no button.
    const QPoint at = button ? button->mapToGlobal(button->rect().bottomLeft()) : QCursor::pos();
    QAction* action = ExecMenu(&menu, at);
    // Each action carries its place in the list, so 0 is a valid choice and -1 stands for a menu
    // closed without one, which prints nothing and shows no message.
    const int chosen = action ? action->data().toInt() : -1;
    if (chosen < 0 || chosen >= list.size())
        return false;
    return PrintBillFromTemplate(request, list[chosen], state);
}
