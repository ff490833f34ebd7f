#pragma once

#include <QRect>
#include <QString>

#include <vector>

struct ColumnFieldInfo;

// One row of windowspos: the administrator's stored position of a form field (content and label
// rectangles, client pixels) or of the form's window (content rectangle, screen pixels).
// Rectangles are stored as left, top, right, bottom with right and bottom exclusive.
struct WindowPosInfo
{
    int windowsposid = 0;
    int windowtype = 0;
    int leftcontentpos = 0;
    int topcontentpos = 0;
    int rightcontentpos = 0;
    int bottomcontentpos = 0;
    int leftstaticpos = 0;
    int topstaticpos = 0;
    int rightstaticpos = 0;
    int bottomstaticpos = 0;
    QString columnname;

    QRect ContentRect() const;
    QRect StaticRect() const;
    void SetContentRect(const QRect& r);
    void SetStaticRect(const QRect& r);
};

int InsertWindowPos(const WindowPosInfo& row);
// Updates the row of the same window type and column name.
int UpdateWindowPos(const WindowPosInfo& row);
// Inserts the row, or updates the one with its window type and column name when it exists.
bool UpsertWindowPos(const WindowPosInfo& row);
// The rows of one form: its field rows and its window row. `ok` false when the query failed.
std::vector<WindowPosInfo> LoadWindowPosRows(int fieldType, int windowType, bool* ok);

// The form-layout INI file: section "windowpos" for the window rectangle, "<dbname>Content" and
// "<dbname>Static" for each field's controls, keys left, top, right, bottom. Missing keys keep
// the values passed in. Forms call ReadFormLayoutIni after their designer closed.
void ReadFormLayoutIni(const QString& iniPath, std::vector<ColumnFieldInfo>* fields, QRect* windowRect);
void ReadLayoutRect(const QString& iniPath, const QString& section, QRect* rect);
void WriteLayoutRect(const QString& iniPath, const QString& section, const QRect& rect);
QString ContentSection(const QString& dbname);
QString StaticSection(const QString& dbname);
QString WindowSection();
