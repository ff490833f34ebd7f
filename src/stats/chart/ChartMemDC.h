#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>

// An off-screen image with a painter, into which a chart part draws before the finished image
// is shown in one go. Drawing happens at (0, 0) = the top-left corner of the rectangle given.
class CChartMemDC
{
public:
    CChartMemDC() = default;
    ~CChartMemDC() { Close(); }
    CChartMemDC(const CChartMemDC&) = delete;
    CChartMemDC& operator=(const CChartMemDC&) = delete;

    // An image of the rectangle's size (at least 1 x 1), cleared to black.
    void Init(const QRect& rect)
    {
        Close();
        m_rect = rect;
        m_image = QImage(std::max(rect.width(), 1), std::max(rect.height(), 1), QImage::Format_RGB32);
        m_image.fill(Qt::black);
        m_painter = std::make_unique<QPainter>(&m_image);
        textColour = Qt::black;
        bkColour = Qt::white;
    }
    // Ends the drawing; the image stays.
    void Close() { m_painter.reset(); }

    QPainter* painter() const { return m_painter.get(); }
    const QImage& image() const { return m_image; }
    const QRect& rect() const { return m_rect; }

    QColor textColour;
    QColor bkColour;

private:
    QRect m_rect;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};
