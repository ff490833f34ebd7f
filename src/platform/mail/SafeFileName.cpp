#include "platform/mail/SafeFileName.h"

#include <QDir>

namespace {

constexpr qsizetype kMaxNameBytes = 255;

bool IsUnsafeChar(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString SafeFileComponent(const QString& name, const QString& fallback)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe.append(IsUnsafeChar(c) ? QLatin1Char('_') : c);
    safe = safe.trimmed();
    bool dotsOnly = true;
    for (const QChar c : safe)
        dotsOnly = dotsOnly && c == QLatin1Char('.');
    if (dotsOnly)
        return fallback;
    if (safe.toUtf8().size() <= kMaxNameBytes)
        return safe;
    // keep a short extension, cut the stem
    const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 && safe.size() - dot <= 16 ? safe.mid(dot) : QString();
    QString stem = safe.left(safe.size() - extension.size());
    // no character takes less than a byte: a longer stem is cut to that many first, whole
    // characters, so that what follows weighs a short name however long the name sent
    if (stem.size() > kMaxNameBytes) {
        stem.truncate(kMaxNameBytes);
        if (stem.back().isHighSurrogate())
            stem.chop(1);
    }
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kMaxNameBytes)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + extension;
}

QString FileInFolder(const QString& folder, const QString& name)
{
    QString path =
        folder.startsWith(QLatin1Char('/')) ? folder : QDir::currentPath() + QLatin1Char('/') + folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name;
}
