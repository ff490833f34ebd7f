// libFuzzer harness of the file server's choice of the names a listing carries (tools/fileserver:
// SmallestNames.h, FolderListing): any bytes, read as the names of the files of a folder (one a
// line, any bytes but '/' and NUL), the number of entries a listing carries (1 to 16, so that a
// few names are more than it carries) and the names chosen beyond those in case some do not convert
// (0 to 15). The names chosen in memory are the smallest ones, in byte order, however often the
// chooser sorts them out; a listing of the folder made of those names gives the first of the names
// a client can ask for again, as many as it carries: what sorting every name and converting each
// would give. Not part of the build: see scripts/fuzz-fileserver.
#include "DigestCache.h"
#include "Digester.h"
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
#include <set>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A name a client can ask for again, told the long way: its bytes, then its GBK.
bool Listable(const QByteArray& name, QByteArray* gbk)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\')
            return false;
    }
    static CGbkConverter converter;
    return name != "." && name != ".." && converter.Utf8ToGbk(name, gbk) &&
           gbk->size() < kFileServerTextField;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int most = 1 + (data[0] & 15);
    const int spare = data[0] >> 4;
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
    std::vector<QByteArray> expected;
    for (const QByteArray& name : names) {
        const int fd =
            ::open(QByteArray(path + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        ::close(fd);
        QByteArray gbk;
        if (Listable(name, &gbk) && expected.size() < size_t(most))
            expected.push_back(gbk);
    }
    CFd folderFd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    auto chosen = std::make_shared<const CChosenNames::Names>(
        CFolderListing::Choose(folderFd.Get(), most, spare, slack));
    CFolderListing listing(std::move(folderFd), {}, chosen, cache, digester,
                           std::chrono::steady_clock::now());
    QByteArray entries(qsizetype(listing.Count()) * kRemoteFileEntrySize, '\0');
    listing.WriteEntries(0, listing.Count(), entries.data());
    std::vector<QByteArray> listed;
    for (int i = 0; i < listing.Count(); ++i)
        listed.push_back(
            BoundedText(entries.constData() + qsizetype(i) * kRemoteFileEntrySize, kFileServerTextField));
    if (listed != expected)
        Fail("the listing does not carry the first names a client can ask for again");
    // names QTemporaryDir cannot remove (no UTF-8) go here
    for (const QByteArray& name : names)
        ::unlink(QByteArray(path + name).constData());
    return 0;
}
