#pragma once

#include "lists/MessageRecord.h"
#include "lists/MyReport.h"

#include <QString>

#include <memory>
#include <vector>

// A small row structure and its record, written the way the list's record classes are.
struct SampleInfo
{
    QString name;
    QString addtime;
    double amount = 0;
    int flag = 0;
    int state = 0;
    int id = 0;
};

class CSampleRecord : public CMessageRecord
{
public:
    CSampleRecord() = default; // no cells: made by class name
    explicit CSampleRecord(SampleInfo info);
    void GetInfo(int index, SampleInfo* out) const;
    void SetInfo(int index, SampleInfo info);
    static int CellCount();
};

// A list with `n` columns captioned "c0" … built the owners' way.
std::vector<ReportColumnInfo> MakeColumnInfos(int n);
std::unique_ptr<CMyReport> MakeReport(int columns, const QString& iniPath = {});
