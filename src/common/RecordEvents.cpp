/*
 * Relays saved-record notices through one shared emitter, created on first use.
 */
#include "common/RecordEvents.h"

CRecordEvents& RecordEvents()
{
    static CRecordEvents events;
    return events;
}

void NotifyRecordSaved(SavedRecordKind kind)
{
    Q_EMIT RecordEvents().recordSaved(kind);
}
