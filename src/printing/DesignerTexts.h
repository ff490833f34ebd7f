#pragma once

#include "platform/reporting/ReportTemplate.h"

#include <QString>

// The designer's own words (the object explorer, the property inspector and the band captions of
// the canvas), in Chinese or, after "英文界面", in English. The window's menus stay Chinese.
enum class DesignerWord
{
    Report,
    Parameters,
    Fields,
    Bands,
    Name,
    Kind,
    Left,
    Top,
    Width,
    Height,
    Text,
    Parameter,
    Field,
    CategoryField,
    Format,
    Summary,
    SystemVar,
    Shape,
    Chart,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline,
    HAlign,
    VAlign,
    WordWrap,
    Padding,
    Border,
    BorderWidth,
    BorderColor,
    TextColor,
    BackColor,
    Picture,
    LoadPicture,
    ClearPicture,
    SubReport,
    LoadSubReport,
    BandHeight,
    CanGrow,
    GroupField,
    Title,
    TemplateFont,
    NoColor,
    Default,
    SideLeft,
    SideTop,
    SideRight,
    SideBottom,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignTop,
    AlignMiddle,
    AlignBottom,
    Sum,
    Count,
    Average,
    Minimum,
    Maximum,
    PageNumber,
    PageCount,
    CurrentDate,
    Rectangle,
    RoundRect,
    Ellipse,
    BarChart,
    LineChart,
    NoSubReport,
    ExplorerPane,
    InspectorPane,
};

QString DesignerText(DesignerWord word, bool native);
QString BandKindText(TemplateBandKind kind, bool native);
// A band as the explorer and the canvas name it ("分组头：类别").
QString BandCaption(const TemplateBand& band, bool native);
QString ControlKindText(TemplateControlKind kind, bool native);
// The name a new control of the kind gets, before its number ("静态框" → "静态框1"); the same in
// both languages, since it is stored in the template.
QString ControlBaseName(TemplateControlKind kind);

// The text the designer shows in a control: parameters and fields in brackets ("[单号]"), memo
// placeholders shortened ("[#SystemVar(PageNumber)#]" → "[页号]").
QString ControlDesignText(const TemplateControl& control, bool native);

// The file filter of the template pickers.
QString TemplateFileFilter();
