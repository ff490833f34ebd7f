#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// What a printing form hands the renderer: the texts of the template's parameters and the
// records of its detail rows. This is all the renderer asks of the form.

// The rows of the detail band, each a set of named values.
class TemplateRecordSource
{
public:
    virtual ~TemplateRecordSource() = default;
    virtual int RecordCount() const = 0;
    // The value of a field of a record (0-based): a number, a date or a text. Invalid when the
    // source has no such field.
    virtual QVariant FieldValue(int record, const QString& field) const = 0;
};

class TemplateFill
{
public:
    // Parameter names compare ignoring case; a later text for the same name replaces the earlier.
    void SetParameter(const QString& name, const QString& text) { m_parameters.insert(name.toLower(), text); }
    // The text given for the parameter, or null when the form gave none.
    const QString* Parameter(const QString& name) const
    {
        const auto it = m_parameters.constFind(name.toLower());
        return it == m_parameters.constEnd() ? nullptr : &it.value();
    }
    int ParameterCount() const { return static_cast<int>(m_parameters.size()); }

    // Not owned; null prints no detail rows.
    const TemplateRecordSource* records = nullptr;

private:
    QHash<QString, QString> m_parameters;
};
