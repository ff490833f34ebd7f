#pragma once

#include "platform/reporting/ReportTemplate.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <vector>

// The ".grf" file of a print template: a UTF-8 JSON document
//   { "type": "pelto-print-template", "version": 1, "title": ..., "page": {...}, "font": {...},
//     "parameters": [{"name", "value"}], "fields": [...], "bands": [{"type", "height",
//     "canGrow", "groupField", "controls": [{"type", "x", "y", "width", "height", ...}]}] }
// A sub-report control holds its template as a nested document of the same form.
// Lengths in millimetres, font sizes in points, colours "#rrggbb". Properties at their default
// are left out when writing and taken as the default when reading; unknown properties are
// ignored, so a newer program's extra properties do not make a template unreadable.

// Reads the template. On failure returns false and sets the message to show, which names the
// path ("打印模板已损坏：<path>" and what is wrong).
bool LoadReportTemplate(const QString& path, ReportTemplate* report, QString* error);
// Writes the template (atomically). On failure returns false with the message to show.
bool SaveReportTemplate(const ReportTemplate& report, const QString& path, QString* error);

// The document without the file: `problem` says what is wrong (with the place in the document).
bool ParseReportTemplate(const QByteArray& json, ReportTemplate* report, QString* problem);
QByteArray SerializeReportTemplate(const ReportTemplate& report,
                                   QJsonDocument::JsonFormat format = QJsonDocument::Indented);

// Controls on the clipboard: the same properties as in a template file. False when the bytes
// are not such a list (another program's data, or a damaged one).
QByteArray SerializeTemplateControls(const std::vector<TemplateControl>& controls);
bool ParseTemplateControls(const QByteArray& json, std::vector<TemplateControl>* controls);
