/*
 * Builds the text for each recipient from a message with placeholders, and stores the templates,
 * send records and gateway login. Placeholders and their values are two lists matched by index,
 * which the filling and the check for unsendable values both rely on. Templates and records live
 * in the local database, and their functions report failure by returning false; saving or deleting
 * several records runs in one transaction. The login is kept apart, in an ini file read and
 * written through the secret profile functions.
 */
#include "messaging/sms/SmsData.h"

#include "data/LocalDatabase.h"
#include "data/SettingsCipher.h"
#include "data/SteppedText.h"
#include "messaging/sms/SmsGatewayClient.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Profile.h"

#include <array>

namespace {

const QString& LoginSection()
{
    static const QString section = QStringLiteral("BaseInfo");
    return section;
}

// The values of the placeholders, in their order.
using PlaceholderTexts = std::array<QString, 4>;

// The order must be that of SmsPlaceholders, since FillPlaceholders pairs the two by index.
// Swapping the first two here would put the company where the contact name belongs.
PlaceholderTexts PlaceholderValues(const SmsRecipientInfo& recipient)
{
    return {recipient.contactName, recipient.company, recipient.expressCompany, recipient.expressNumber};
}

// The message with every placeholder replaced by its value, in one pass, so that a value that
// looks like a placeholder stays as it is.
QString FillPlaceholders(const QString& message, const PlaceholderTexts& values)
{
    const std::vector<SmsPlaceholderInfo>& placeholders = SmsPlaceholders();
    QString text;
    qsizetype at = 0;
    while (at < message.size()) {
        bool replaced = false;
        for (size_t i = 0; i < placeholders.size(); ++i) {
            // Compares at the current position through a view, without copying the rest of the
            // message. For "#联系人#您好" and the contact "A", the match at 0 appends "A" and moves on
            // by 5; the remaining two characters are then copied one by one.
            if (QStringView(message).mid(at).startsWith(placeholders[i].placeholder)) {
                text += values[i];
                at += placeholders[i].placeholder.size();
                replaced = true;
                break;
            }
        }
        // Ordinary text ends up here, and so does an incomplete placeholder such as "#联系人" without
        // its closing sign, which stays in the message as typed.
        if (!replaced)
            text += message[at++];
    }
    return text;
}

} // namespace

// The index of an entry selects its value in PlaceholderValues. PlaceholderTexts has a fixed size
// of 4, so a further entry here needs a larger array and a further value, or FillPlaceholders
// would read past the end.
const std::vector<SmsPlaceholderInfo>& SmsPlaceholders()
{
    static const std::vector<SmsPlaceholderInfo> placeholders = {
        {QStringLiteral("联系人"), QStringLiteral("#联系人#"), QStringLiteral("自动替换成联系人姓名")},
        {QStringLiteral("单位名称"), QStringLiteral("#单位名称#"), QStringLiteral("自动替换成单位名称")},
        {QStringLiteral("物流公司"), QStringLiteral("#物流公司#"),
         QStringLiteral("自动替换成物流公司,发货时用")},
        {QStringLiteral("物流单号"), QStringLiteral("#物流单号#"),
         QStringLiteral("自动替换成物流单号, 发货时用")},
    };
    return placeholders;
}

// The signature is added after filling, so a placeholder typed in it is not replaced. Message
// "#联系人#您好", contact "A" and signature "S" give "A您好【S】"; an empty signature still leaves the
// brackets.
QString PrepareSmsText(const QString& message, const QString& signature, const SmsRecipientInfo& recipient)
{
    return FillPlaceholders(message, PlaceholderValues(recipient)) + QStringLiteral("【") + signature +
           QStringLiteral("】");
}

// Returns the display name of the first placeholder whose value is not sendable and really appears
// in the message, or an empty string if there is none. A bad value that the message doesn't use is
// no obstacle.
QString SmsValueThatCannotTravel(const QString& message, const SmsRecipientInfo& recipient)
{
    const PlaceholderTexts values = PlaceholderValues(recipient);
    // The message with all placeholders replaced by nothing, as the base for the comparison below.
    const QString bare = FillPlaceholders(message, {});
    for (size_t i = 0; i < values.size(); ++i) {
        if (IsSmsFieldSendable(values[i]))
            continue;
        PlaceholderTexts only;
        only[i] = values[i];
        // With just value i filled in, the text differs from `bare` only if the message contains
        // placeholder i and the value is not empty. If the message has just "#联系人#" and the
        // company is unsendable, both texts are equal and the company is passed over.
        if (FillPlaceholders(message, only) != bare)
            return SmsPlaceholders()[i].name;
    }
    return {};
}

bool LoadSmsTemplates(std::vector<SmsTemplateInfo>* templates)
{
    // Cleared before the query, so a failed load leaves an empty list rather than old entries.
    templates->clear();
    if (!g_localDb.ExecQuery(
            QStringLiteral("select msgmodelid, modelname, modelcontent from msgmodel order by msgmodelid")))
        return false;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        SmsTemplateInfo info;
        g_localDb.GetIntField(QStringLiteral("msgmodelid"), &info.msgmodelid);
        g_localDb.GetStringField(QStringLiteral("modelname"), &info.modelname);
        g_localDb.GetStringField(QStringLiteral("modelcontent"), &info.modelcontent);
        templates->push_back(info);
    }
    return true;
}

bool InsertSmsTemplate(SmsTemplateInfo* info)
{
    // The texts are bound as parameters, so quotes in a template can't break the statement.
    if (!g_localDb.Execute(QStringLiteral("insert into msgmodel(modelname, modelcontent) values(?, ?)"),
                           {info->modelname, info->modelcontent}))
        return false;
    // Read straight after the insert, before another insert can become the last one. On failure
    // the caller's id is left untouched.
    info->msgmodelid = int(GetLastInsertId());
    return true;
}

bool UpdateSmsTemplate(const SmsTemplateInfo& info)
{
    // The bound values follow the order of the question marks, so the id comes last.
    return g_localDb.Execute(
        QStringLiteral("update msgmodel set modelname = ?, modelcontent = ? where msgmodelid = ?"),
        {info.modelname, info.modelcontent, info.msgmodelid});
}

bool DeleteSmsTemplate(int id)
{
    return g_localDb.Execute(QStringLiteral("delete from msgmodel where msgmodelid = ?"), {id});
}

// Selects by sendpersion, the column SaveSmsRecords fills with the member's name.
bool LoadSmsRecords(const QString& member, std::vector<SmsRecordInfo>* records)
{
    records->clear();
    // stepped straight into the records; the texts that repeat (status, sender, time of a
    // batch) are decoded once
    std::array<SteppedTextColumn, 7> texts{SteppedTextColumn(1), SteppedTextColumn(2), SteppedTextColumn(3),
                                           SteppedTextColumn(4), SteppedTextColumn(5), SteppedTextColumn(6),
                                           SteppedTextColumn(7)};
    // Rows are collected here and handed over only after the whole query succeeded, so a failure
    // midway leaves `records` empty instead of partly filled.
    std::vector<SmsRecordInfo> rows;
    const bool ok = g_localDb.StepQuery(
        QStringLiteral("select sendmessagerecordid, sendstatus, mobilephone, contactorname, compname, "
                       "sendpersion, sendtime, sendcontent from sendmessagerecord where sendpersion = ? "
                       "order by sendmessagerecordid"),
        {member}, [&](const CSqliteRowView& row) {
            // The reference is good only within this call: the next emplace_back may move the
            // rows.
            SmsRecordInfo& r = rows.emplace_back();
            r.sendmessagerecordid = row.Int(0);
            // The order must follow the select list after the id: entry 0 pairs with text column
            // 1, sendstatus, and entry 6 with column 7, sendcontent.
            QString* fields[] = {&r.sendstatus,  &r.mobilephone, &r.contactorname, &r.compname,
                                 &r.sendpersion, &r.sendtime,    &r.sendcontent};
            for (size_t i = 0; i < texts.size(); ++i)
                texts[i].Read(row, fields[i]);
        });
    if (!ok)
        return false;
    *records = std::move(rows);
    return true;
}

bool SaveSmsRecords(const std::vector<SmsRecipientInfo>& recipients, const QString& status,
                    const QString& member)
{
    // Taken once before the loop, so all records of one call carry the same time.
    const QString time = NowText();
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // One status applies to the whole call, so recipients with different outcomes need separate
    // calls. The stored text is each recipient's own `content`, which must be filled in
    // beforehand.
    for (const SmsRecipientInfo& r : recipients) {
        if (!g_localDb.Execute(QStringLiteral("insert into sendmessagerecord(sendstatus, mobilephone, "
                                              "contactorname, compname, sendpersion, sendtime, "
                                              "sendcontent) values(?, ?, ?, ?, ?, ?, ?)"),
                               {status, r.mobile, r.contactName, r.company, member, time, r.content}))
            return false;
    }
    // Reached only when every insert succeeded; an empty list commits without adding anything.
    return transaction.Commit();
}

bool DeleteSmsRecords(const std::vector<int>& ids)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // The first failing delete returns before the commit, so the ids are meant to go together or
    // not at all.
    for (const int id : ids) {
        if (!g_localDb.Execute(QStringLiteral("delete from sendmessagerecord where sendmessagerecordid = ?"),
                               {id}))
            return false;
    }
    return transaction.Commit();
}

// The numbers are one below the columns of the records table, whose column 0 is the serial number:
// field 5 here is column 6 there. The message text has no number, so a search by field can't reach
// it; other numbers give an empty string.
QString SmsRecordField(const SmsRecordInfo& record, int field)
{
    switch (field) {
    case 0:
        return record.sendstatus;
    case 1:
        return record.mobilephone;
    case 2:
        return record.contactorname;
    case 3:
        return record.compname;
    case 4:
        return record.sendpersion;
    case 5:
        return record.sendtime;
    default:
        return {};
    }
}

QString SmsLoginFile()
{
    return ConfigPath(QStringLiteral("loginmessage.ini"));
}

// The section and key names must stay the same as in SaveSmsLogin, or a saved login is not found
// again.
SmsLogin LoadSmsLogin()
{
    SmsLogin login;
    login.account = GetSecretProfileString(SmsLoginFile(), LoginSection(), QStringLiteral("Account"));
    login.password = GetSecretProfileString(SmsLoginFile(), LoginSection(), QStringLiteral("psw"));
    return login;
}

// The account is saved in either case, and first; if that fails, the stored password is not
// touched. Without `rememberPassword`, a password from an earlier save is removed. `error` is
// written without a null check, so it must point to a string.
bool SaveSmsLogin(const SmsLogin& login, bool rememberPassword, QString* error)
{
    const QString file = SmsLoginFile();
    if (!WriteSecretProfileString(file, LoginSection(), QStringLiteral("Account"), login.account, error))
        return false;
    if (rememberPassword)
        return WriteSecretProfileString(file, LoginSection(), QStringLiteral("psw"), login.password, error);
    // With no stored password there is nothing to delete, and the call succeeds without another
    // write. Whether a value exists is all that matters here, so the plain reader is enough.
    if (GetProfileString(file, LoginSection(), QStringLiteral("psw")).isEmpty())
        return true;
    // DeleteProfileKey is given no error string, so the message is composed here with the file
    // path.
    if (!DeleteProfileKey(file, LoginSection(), QStringLiteral("psw"))) {
        *error = QStringLiteral("无法写入%1").arg(file);
        return false;
    }
    return true;
}
