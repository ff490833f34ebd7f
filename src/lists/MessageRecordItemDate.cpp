#include "lists/MessageRecordItemDate.h"

#include "platform/report/ReportFormat.h"

#include <QRegularExpression>

namespace {

QString DateFormatOrDefault(const QString& format)
{
    const QString trimmed = format.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("%Y-%m-%d") : trimmed;
}

} // namespace

CMessageRecordItemDate::CMessageRecordItemDate(const QDateTime& value, const QString& format)
    : ReportRecordItemDateTime(value, DateFormatOrDefault(format))
{
}

QString CMessageRecordItemDate::GetGroupCaption() const
{
    static const QString weekdays[] = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                       QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                       QStringLiteral("六")};
    const QDateTime& value = GetValue();
    if (!value.isValid())
        return {};
    return FormatReportDate(value, QStringLiteral("%Y-%m-%d")) + QStringLiteral(" 星期") +
           weekdays[value.date().dayOfWeek() % 7];
}

QDateTime ParseRecordDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}
