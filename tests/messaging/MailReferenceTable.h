#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace mailreader {

// The letters of the reference table (MailReaderTest.cpp) as the programs wrote them, unspoiled:
// what the other sweeps of a letter's reading start from.
std::vector<QByteArray> TableLetters();

// The paths of the test letters of Python's own email package (test/test_email/data/msg_*.txt of
// the Python that /usr/bin/python3 is: Debian's package of its test suite, which scripts/deps
// installs).
QStringList PythonTestLetters();

} // namespace mailreader
