#pragma once

class QKeyEvent;

// The bill editors (order, quotation, return) are typed into cell by cell: neither Escape nor
// Enter closes them, so a key that ends a cell edit never loses or stores the bill. True when the
// key was such a key and has been taken.
bool SwallowBillDialogCloseKey(QKeyEvent* event);
