/*
 * Runs poppler's command line tools, one process per call, and picks the answers out of their
 * standard output. A tool that cannot run gives empty text, which the callers turn into an empty
 * result or 0.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False also when the program could not start. The exit code is not looked at, only whether
    // the process ended normally.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString PdfText(const QString& pdfPath, int page)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // The "-" sends the text to standard output, where Run reads it.
    args << pdfPath << QStringLiteral("-");
    return Run(QStringLiteral("pdftotext"), args);
}

int PdfPageCount(const QString& pdfPath)
{
    // Multiline lets ^ match at each line's start: "Pages:   3" gives 3.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(Run(QStringLiteral("pdfinfo"), {pdfPath}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QStringList PdfFonts(const QString& pdfPath)
{
    QStringList lines =
        Run(QStringLiteral("pdffonts"), {pdfPath}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.size() >= 2 ? lines.mid(2) : QStringList();
}

QString Squeezed(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}
