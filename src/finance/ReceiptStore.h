#pragma once

#include "data/FinanceRows.h"

#include <vector>

// Receipts and payments (yingshourecord) and the paid state of what they name. One rule for every
// list and tab: a receipt of a sale (type 0, yewutype 0) names the order in its tradeid, a
// payment (type 1) names the purchase in its tradeid. Every write of such a row brings the paid
// state of the order (UpdateTransactionPaidState) or purchase (UpdatePurchasePaidState) up to
// date in the same transaction, and that of the one it named before when the link changed; a
// failure leaves nothing written.

// The money that reached (or left) the account: the amount less what was drawn from an advance,
// each as its row shows it, into inbankmoney (receipts) or outbankmoney
// (payments); the other is 0. A stored row rewritten with its amount and deduction as they are
// stored keeps the account's money it has stored (StoreYingShouRecord).
void SetBankMoney(YingShouRecordInfo& record);

// Recomputes the paid state of what a row names (nothing for a row that names nothing).
bool UpdateLinkedPaidState(int type, int yewutype, int tradeid);

// Stores a new row (id 0: inserted, the row gets its id) or rewrites a stored one, with the paid
// states it touches, in one transaction. False when anything failed: then nothing is written and
// the row keeps its id. With the stored row as it was read (`asRead`), only the columns that
// changed are written, and the paid states only when its money or what it names changed: a row
// left as it was writes nothing.
bool StoreYingShouRecord(YingShouRecordInfo& record, const YingShouRecordInfo* asRead = nullptr);

// Deletes a row and recomputes what it named, in one transaction. False when it failed (or no
// such row was there): then nothing changed.
bool DeleteYingShouRecord(int yingshourecordid);

// The rows of a condition ("type = 0 and tradeid = ?"); false when the query failed.
bool LoadYingShouRecords(const QString& condition, const QVariantList& params,
                         std::vector<YingShouRecordInfo>* out);
