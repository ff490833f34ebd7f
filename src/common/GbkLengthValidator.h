#pragma once

#include <QValidator>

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
