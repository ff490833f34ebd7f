/*
 * Puts a chart into a new Word document under the "pic" folder and opens it. ExportChartToWord
 * works in a fixed order: folder, bitmap copy, PNG in memory, document, desktop handler; the first
 * step that reports a failure shows a message and ends the export with false. ChartWordCaption
 * supplies the caption text that belongs to a figure number.
 */
#include "stats/ChartWordExport.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/DocxWriter.h"
#include "platform/ShellServices.h"
#include "stats/chart/ChartCtrl.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

QString ChartWordCaption(int figure)
{
    switch (figure) {
    case 0:
        return QStringLiteral("发展新客户统计：");
    case 1:
        return QStringLiteral("成交客户量统计：");
    case 2:
        return QStringLiteral("成交额统计：");
    default:
        return QStringLiteral("联系记录统计：");
    }
}

namespace {

// pic/chart<time>.docx, with a number added while a file of that name exists.
QString NewDocumentPath(const QString& folder)
{
    // The time goes down to seconds only, so two exports within one second meet the same stem: the
    // first gets chart<time>.docx, the second chart<time>-2.docx.
    const QString stem = folder + QStringLiteral("/chart") + Now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path = stem + QStringLiteral(".docx");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.docx").arg(n);
    return path;
}

} // namespace

bool ExportChartToWord(CChartCtrl& chart, const QString& caption, QString* written)
{
    const QString folder = AppPath(QStringLiteral("pic"));
    if (!QDir().mkpath(folder)) {
        ShowMessage(QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(folder)),
                    MB_ICONWARNING);
        return false;
    }
    const QString bitmap = folder + QStringLiteral("/chart1.bmp");
    // Success is 0 here. The name is fixed, so each export replaces the bitmap of the one before.
    if (chart.SaveBitmap(bitmap) != 0) {
        ShowMessage(QStringLiteral("保存图表图片失败：%1").arg(QDir::toNativeSeparators(bitmap)),
                    MB_ICONWARNING);
        return false;
    }
    // The document's picture is composed afresh and encoded in memory; it does not depend on the
    // bitmap file.
    const QImage image = chart.Compose();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    CDocxWriter doc;
    DocxTextStyle style;
    style.pointSize = 12.0;
    style.fontName = QStringLiteral("宋体");
    style.colour = 0;
    doc.AddParagraph(caption, style, 0);
    doc.AddEmptyParagraph();
    doc.AddPicture(png, image.size());
    const QString path = NewDocumentPath(folder);
    QString error;
    if (!doc.Save(path, &error)) {
        ShowMessage(QStringLiteral("导出到Word失败，无法写入文件：%1").arg(QDir::toNativeSeparators(path)),
                    MB_ICONWARNING);
        return false;
    }
    // Set before the document is opened, so the caller learns the path even when false is returned
    // because nothing could open the file.
    if (written)
        *written = path;
    if (!ShellOpenUrl(QUrl::fromLocalFile(path).toString())) {
        ShowMessage(
            QStringLiteral("图表已导出到%1，但没有可以打开它的程序").arg(QDir::toNativeSeparators(path)),
            MB_ICONWARNING);
        return false;
    }
    return true;
}
