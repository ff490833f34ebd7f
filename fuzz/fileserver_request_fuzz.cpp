// libFuzzer harness of the file server's reader of the names in a request (tools/fileserver:
// CFileStore::ParseFile and ParseNewFile): any bytes, read as the folder and name fields of a request
// (each up to its first NUL, at most 255 bytes). The disk and the folder's listing are the judges:
// - a request the reader takes names one file below the root, outside the server's own folder, and a
//   file made there under that name is listed with the request's very bytes: the server acts only on
//   a file a client can name, and on the file it names;
// - a request it refuses names no file the listing would name with those bytes: the name read from
//   them by the system's GB18030 (glibc's iconv, GBK's euro at 0x80 aside), made on the disk, is left
//   out of the listing or listed with other bytes;
// - the reader of a new file's name takes no more than the other, and what it leaves to the other
//   holds a control character in its UTF-8.
// Not part of the build: see scripts/fuzz-fileserver.
#include "DigestCache.h"
#include "Digester.h"
#include "FileStore.h"
#include "FolderListing.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A text field as a request carries it: up to its first NUL, at most 255 bytes.
QByteArray Field(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 255)));
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

// The UTF-8 of GB18030 bytes as glibc reads them; false when they are none.
bool SystemGb18030(const QByteArray& bytes, QByteArray* utf8)
{
    static iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1))
        Fail("no GB18030 in iconv");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    utf8->resize(bytes.size() * 4 + 4);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* out = utf8->data();
    size_t outLeft = size_t(utf8->size());
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1) || inLeft != 0)
        return false;
    utf8->resize(utf8->size() - qsizetype(outLeft));
    return true;
}

bool HoldsControl(const QByteArray& utf8)
{
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7f)
            return true;
        if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9f)
            return true;
    }
    return false;
}

// The wire bytes a listing of the open folder gives the file `local`; empty when it leaves it out.
QByteArray ListedAs(int folderFd, const QByteArray& local)
{
    static CDigestCache cache;
    static CDigester digester(cache, [](const StoredName&, struct stat*) { return CFd(); });
    CFd own(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    auto chosen = std::make_shared<const CChosenNames::Names>(CFolderListing::Choose(own.Get(), 16));
    CFolderListing listing(std::move(own), {}, chosen, cache, digester, std::chrono::steady_clock::now());
    if (size_t(listing.Count()) != chosen->starts.size() + (chosen->leftOut > 0 ? 1 : 0))
        Fail("a listing counts its entries wrongly");
    QByteArray entries(qsizetype(listing.Count()) * kRemoteFileEntrySize, '\0');
    listing.WriteEntries(0, listing.Count(), entries.data());
    for (size_t i = 0; i < chosen->starts.size(); ++i)
        if (local == chosen->Name(i))
            return BoundedText(entries.constData() + qsizetype(i) * kRemoteFileEntrySize,
                               kFileServerTextField);
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t folderSize = std::min<size_t>(data[0], size - 1);
    const QByteArray folder = Field(data + 1, folderSize);
    const QByteArray name = Field(data + 1 + folderSize, size - 1 - folderSize);

    StoredName reached;
    StoredName given;
    const bool reaches = CFileStore::ParseFile(folder, name, &reached);
    const bool gives = CFileStore::ParseNewFile(folder, name, &given);
    if (gives && (!reaches || given.folder != reached.folder || given.name != reached.name))
        Fail("a new file's name is read otherwise than a stored file's");
    if (reaches && !gives && !HoldsControl(reached.name))
        Fail("a new file's name is refused though it holds no control character");

    QTemporaryDir root;
    const QByteArray top = QFile::encodeName(root.path());
    if (reaches) {
        if (!reached.folder.isEmpty() && reached.folder.first() == ".pelto-fileserver")
            Fail("a request reaches into the server's own folder");
        // made on the disk part by part: a part that is no plain name fails here
        QByteArray path = top;
        for (const QByteArray& part : reached.folder) {
            if (part.isEmpty() || part == "." || part == ".." || part.contains('/'))
                Fail("a folder's part leaves its folder");
            path += '/' + part;
            if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
                return 0; // too long for the disk: the server refuses to make it as well
        }
        if (reached.name.isEmpty() || reached.name == "." || reached.name == ".." ||
            reached.name.contains('/'))
            Fail("a name leaves its folder");
        const int fd = ::open((path + '/' + reached.name).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == ENAMETOOLONG)
                return 0;
            Fail("the file a request names cannot be made");
        }
        ::close(fd);
        CFd folderFd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (ListedAs(folderFd.Get(), reached.name) != name)
            Fail("the file a request names is not listed with the request's bytes");
        return 0;
    }
    // Refused: the name the system reads from the bytes (GBK's euro at 0x80 aside, which the wire
    // keeps at GBK's byte) is one no listing names with these bytes.
    QByteArray utf8;
    if (name.contains('\x80') || !SystemGb18030(name, &utf8) || utf8.isEmpty() || utf8 == "." ||
        utf8 == ".." || utf8.contains('/') || utf8.contains('\0') || utf8.size() > NAME_MAX)
        return 0;
    const int fd = ::open((top + '/' + utf8).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    ::close(fd);
    CFd folderFd(::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool folderTaken = CFileStore::ParseFolder(folder, &reached);
    if (folderTaken && ListedAs(folderFd.Get(), utf8) == name)
        Fail("a request is refused for a file a listing names with its bytes");
    ::unlink((top + '/' + utf8).constData());
    return 0;
}
