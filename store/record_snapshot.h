#pragma once

#include "store/record_file.h"

#include <QList>
#include <QString>
#include <QStringList>

// The fields and every record of one record file as it stood when read: a copy for reading,
// which later changes to the file do not reach and which moves no record anyone stands on.
// Record and field numbers are 1-based; numbers out of range read as an empty text.
struct RecordSnapshot
{
    FieldList fields;
    QList<QStringList> records; // one text per field each

    int count() const { return int(records.size()); }
    QString read(int record, int field) const { return records.value(record - 1).value(field - 1); }
};
