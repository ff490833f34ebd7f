// libFuzzer harness of the file server's choice of the names a listing carries (tools/fileserver:
// SmallestNames.h, FolderListing): any bytes, read as the names of the files of a folder (one a
// line, any bytes but '/' and NUL), the number of entries a listing carries (1 to 16, so that a
// few names are more than it carries) and the chooser's slack. The names chosen in memory are the
// smallest ones, in byte order, however often the chooser sorts them out; a listing of the folder
// gives the first of the names a client can ask for again, each in the bytes that read back as it
// (and that the server's reader of requests takes for that file), and ends with the number of the
// others when there are any: what sorting every name and converting each would give. Not part of
// the build: see scripts/fuzz-fileserver.
#include "DigestCache.h"
#include "Digester.h"
#include "FileStore.h"
#include "FolderListing.h"
#include "SmallestNames.h"
#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A name a client can ask for again, told the long way: its bytes (any but a backslash: a control
// character as well, as earlier versions stored them), then its text and its bytes on the wire.
bool Listable(const QByteArray& name, QByteArray* wire)
{
    if (name.contains('\\'))
        return false;
    // every character, a byte-order mark at the start as well (QString::fromUtf8 would drop it)
    const QString text = TextOfUtf8(name);
    return name != "." && name != ".." && text.toUtf8() == name && ToGbkSuperset(text, wire) &&
           wire->size() < kFileServerTextField;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int most = 1 + (data[0] & 15);
    const size_t slack = 1 + (data[1] & 7);
    std::set<QByteArray> names;
    for (const QByteArray& line :
         QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)).split('\n')) {
        // what a folder can hold
        if (!line.isEmpty() && line.size() <= 255 && !line.contains('/') && !line.contains('\0') &&
            line != "." && line != "..")
            names.insert(line);
    }

    // In memory: the smallest names, whatever the order they come in and however small the slack.
    {
        CSmallestNames smallest(most, std::nullopt, slack);
        for (auto it = names.rbegin(); it != names.rend(); ++it) // the worst order: largest first
            smallest.Offer(it->constData());
        bool letGo = false;
        std::vector<QByteArray> chosen;
        for (const char* name : smallest.Finish(&letGo))
            chosen.emplace_back(name);
        const std::vector<QByteArray> expected(
            names.begin(), std::next(names.begin(), std::min<qsizetype>(most, names.size())));
        if (chosen != expected)
            Fail("the chooser did not keep the smallest names");
        if (letGo != (names.size() > size_t(most)))
            Fail("the chooser says wrongly whether names were let go");
    }

    // On the disk: a listing of a folder of these files.
    static CDigestCache cache;
    static CDigester digester(cache, [](const StoredName&, struct stat*) { return CFd(); });
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path()) + '/';
    std::vector<QByteArray> listable;
    std::vector<QByteArray> locals; // the local names of those
    quint64 leftOut = 0;
    for (const QByteArray& name : names) {
        const int fd =
            ::open(QByteArray(path + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        ::close(fd);
        QByteArray wire;
        if (Listable(name, &wire)) {
            listable.push_back(wire);
            locals.push_back(name);
        } else
            ++leftOut;
    }
    // the word on the names left out takes the last place
    const size_t named = std::min(listable.size(), size_t(most) - (leftOut > 0 ? 1 : 0));
    const std::vector<QByteArray> expected(listable.begin(), listable.begin() + std::ptrdiff_t(named));
    CFd folderFd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    auto chosen =
        std::make_shared<const CChosenNames::Names>(CFolderListing::Choose(folderFd.Get(), most, slack));
    CFolderListing listing(std::move(folderFd), {}, chosen, cache, digester,
                           std::chrono::steady_clock::now());
    QByteArray entries(qsizetype(listing.Count()) * kRemoteFileEntrySize, '\0');
    listing.WriteEntries(0, listing.Count(), entries.data());
    std::vector<QByteArray> listed;
    std::optional<quint64> said;
    for (int i = 0; i < listing.Count(); ++i) {
        const char* entry = entries.constData() + qsizetype(i) * kRemoteFileEntrySize;
        if (i + 1 == listing.Count() && (said = LeftOutOf(entry)))
            break;
        listed.push_back(BoundedText(entry, kFileServerTextField));
    }
    if (listed != expected)
        Fail("the listing does not carry the first names a client can ask for again");
    if (said.value_or(0) != leftOut || (leftOut > 0) != said.has_value())
        Fail("the listing does not count the names it left out");
    // A client that asks for a listed name by its bytes asks for the file it names: the server's
    // reader of requests takes it, for that very file.
    for (size_t i = 0; i < listed.size(); ++i) {
        QString text;
        if (!FromGbkSuperset(listed[i], &text) || text.toUtf8() != locals[i])
            Fail("a listed name does not read back as the file's name");
        StoredName stored;
        if (!CFileStore::ParseFile("\\BillInfo\\PayRecord_1", listed[i], &stored) || stored.name != locals[i])
            Fail("a listed name is not taken back by the server's reader of requests");
    }
    // names QTemporaryDir cannot remove (no UTF-8) go here
    for (const QByteArray& name : names)
        ::unlink(QByteArray(path + name).constData());
    return 0;
}
