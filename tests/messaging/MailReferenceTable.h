#pragma once

#include <QByteArray>

#include <vector>

namespace mailreader {

// The letters of the reference table (MailReaderTest.cpp) as the programs wrote them, unspoiled:
// what the other sweeps of a letter's reading start from.
std::vector<QByteArray> TableLetters();

} // namespace mailreader
