#pragma once

#include <QByteArrayView>
#include <QDateTime>

// The date of a Date field's unfolded value: as RFC 5322 writes it ("Fri, 1 Mar 2024 09:30:00
// +0800", "1 Mar 24 09:30 GMT", "Fri Mar  1 09:30:00 2024"), else as mail programs write dates
// outside it ("2026-12-07 09:30:00", "12/07/2026 09:30"), read as GMime's lenient reading takes
// them, in UTC where no zone is given. Invalid when it reads none.
QDateTime LetterDate(QByteArrayView unfolded);
