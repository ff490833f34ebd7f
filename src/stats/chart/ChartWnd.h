#pragma once

#include "stats/chart/ChartData.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class CChartMemDC;

// Base of the chart's part windows: a layout rectangle, colours, a font and a drawing operation
// into an off-screen image, which the window shows in one go when it paints.
// Right clicks and double clicks the window does not use go on to its parent (the control).
class CChartWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CChartWnd(QWidget* parent = nullptr);
    ~CChartWnd() override;

    virtual void SetLayoutRect(const QRect& rect) { m_layoutRect = rect; }
    const QRect& layoutRect() const { return m_layoutRect; }
    // A point font of the face (bold for style 1, italic 2, underline 4); 0 on success.
    virtual int SetFont(uint8_t size, const QString& face, int style);
    virtual ChartColour SetTextColor(ChartColour colour);
    virtual ChartColour GetTextColor() const { return m_textColour; }
    virtual ChartColour SetBkColor(ChartColour colour);
    virtual ChartColour GetBkColor() const { return m_bkColour; }
    // Paints the window's content into the image; nothing in the base.
    virtual void Draw(CChartMemDC* target);
    const QFont& GetFont() const { return m_font; }
    int GetCharHeight() const;
    uint8_t GetFontSize() const { return m_fontSize; }
    QString GetFontFace() const { return m_fontFace; }
    int GetFontStyle() const { return m_fontStyle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    QRect m_layoutRect;
    ChartColour m_bkColour = 0;
    ChartColour m_textColour = 0;
    QFont m_font;
    uint8_t m_fontSize = 0;
    QString m_fontFace;
    int m_fontStyle = 0;
};

// The title band and the bottom band: up to three texts, left, centred and right.
class CChartLabelWnd : public CChartWnd
{
    Q_OBJECT
public:
    using CChartWnd::CChartWnd;
    void Draw(CChartMemDC* target) override;

    QString leftText, centreText, rightText;
};

// The tooltip of the plot: a small framed box sized to its text.
class CChartTipWnd : public CChartWnd
{
    Q_OBJECT
public:
    using CChartWnd::CChartWnd;
    void SetText(const QString& text);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// Creates a point font as the chart windows do (bold 1, italic 2, underline 4).
QFont ChartFont(uint8_t size, const QString& face, int style);
