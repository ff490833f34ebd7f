#pragma once

#include <QString>
#include <QValidator>

// What a form says when a typed text is longer than its field takes (in GBK bytes).
inline QString TextTooLongText(int maxBytes)
{
    return QStringLiteral("请输入不超过 %1 个字符。").arg(maxBytes);
}

// Stops typing once the text would be longer than a number of GBK bytes (two per Chinese
// character), the unit the design counts name limits in.
class CGbkLengthValidator : public QValidator
{
    Q_OBJECT

public:
    CGbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}
    State validate(QString& input, int& pos) const override;

private:
    int m_maxBytes;
};
