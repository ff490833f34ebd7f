#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTest>

// A user choosing a row: he clicks the first shown row, then moves to the next one with the Down
// key. The list's selection is then the second row, while the row clicked was another; a command
// must act on the selection. The list is shown first, so that it has rows to click.
inline void ClickFirstRowThenKeyDown(QAbstractItemView* list, QHeaderView* header)
{
    list->window()->show();
    int column = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            break;
    }
    const QRect first = list->visualRect(list->model()->index(0, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::keyClick(list, Qt::Key_Down);
}

// A user clicking the header of a column (the list sorts by it).
inline void ClickHeader(QHeaderView* header, int logicalIndex)
{
    Q_EMIT header->sectionClicked(logicalIndex);
}

// Where a link is drawn in a cell of a list: the middle of the pixels painted in the link's
// colour (blue unless the markup says otherwise) inside the cell, as the user sees them on the
// screen; (-1, -1) when no such pixel is drawn there. The list is shown first.
inline QPoint DrawnLinkPoint(QAbstractItemView* list, const QModelIndex& cell,
                             QColor link = QColor(0, 0, 255))
{
    list->window()->show();
    const QImage image = list->viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QRect rect = list->visualRect(cell).intersected(list->viewport()->rect());
    QRect found;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(QPoint(int(x * scale), int(y * scale)));
            if (qAbs(c.red() - link.red()) < 40 && qAbs(c.green() - link.green()) < 40 &&
                qAbs(c.blue() - link.blue()) < 40)
                found |= QRect(x, y, 1, 1);
        }
    return found.isEmpty() ? QPoint(-1, -1) : found.center();
}
