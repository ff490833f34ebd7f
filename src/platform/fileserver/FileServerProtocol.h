#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The file-server protocol on the wire, shared by the client and tools/fileserver.
// Integers are little-endian; folder and file names travel in GBK's superset (GB18030 with GBK's own
// bytes for every character GBK holds, platform/TextCodec), NUL-terminated and NUL-padded.
// A message on the wire is u32 totalLength (counting itself) followed by the body; the readers
// hand on the body alone (command at body offset 0, folder at 2, name at 258, data length at
// 514 and 518, data from 522).

namespace FileServerCode {
enum : quint16
{
    SetDbPassword = 17,
    UploadFirst = 34,
    Delete = 35,
    Download = 36,
    UploadDone = 37,
    FileExists = 38,
    Upload = 39,
    UploadReady = 40,
    DiskFull = 41,
    UploadMore = 48,
    UploadLast = 49,
    UploadWhole = 50,
    ReadFailed = 51,
    WriteFailed = 52,
    DownloadWhole = 53,
    DownloadMore = 54,
    DownloadLast = 55,
    DownloadDone = 57,
    FileSize = 64,
    FileSizeAck = 65,
    ServerReadFailed = 66,
    DownloadFirst = 67,
    DeleteOk = 68,
    DeleteFailed = 69,
    FileMd5 = 72,
    ListFolder = 73,
    FolderList = 81,
};
} // namespace FileServerCode

// Sizes of the protocol.
inline constexpr int kFileServerHeaderSize = 526;         // FileServerPacket without data
inline constexpr int kFileServerBodyHeaderSize = 522;     // the same without its u32 length
inline constexpr int kFileServerTextField = 256;          // folder and name fields, NUL included
inline constexpr qint64 kFileServerChunk = 4194304;       // data bytes in one message at most
inline constexpr quint32 kFileServerMaxMessage = 4194900; // longest message the client accepts
inline constexpr int kFileServerAckSize = 6;
inline constexpr int kFolderListHeaderSize = 8;
inline constexpr int kFolderListMost = 0xffff; // entries one listing carries at most (a u16 count)
inline constexpr int kRemoteFileEntrySize = 356;
inline constexpr int kRemoteFileDigestField = 100;
// The largest file the protocol moves: a download announces its size in a u32, so neither side
// takes a file of 4 GiB or more.
inline constexpr quint64 kFileServerLargestFile = 0xffffffffu;
inline constexpr int kDigestReplyMax = 1024;  // digest replies are read into this many bytes
inline constexpr int kPasswordReplyMax = 100; // so are database-password requests and replies

// The request and data message: header of 526 bytes, then `data`.
struct FileServerPacket
{
    quint16 command = 0;
    QByteArray folder; // GBK superset, at most 255 bytes
    QByteArray name;   // GBK superset, at most 255 bytes
    quint64 dataLength = 0;
    QByteArray data;

    // The whole message: header with totalLength = 526 + data size, then the data. The data-length
    // fields hold dataLength (the file size in an upload request, the data size otherwise).
    QByteArray Encode() const;
    // The header alone of a message whose `dataSize` data bytes are sent after it separately:
    // totalLength = 526 + dataSize; `data` is not used.
    QByteArray EncodeHeader(qint64 dataSize) const;
    // Reads a received body. False when it is shorter than the header or a text field has no NUL.
    // `data` receives the bytes after the header, whatever the data-length fields say.
    static bool DecodeBody(const QByteArray& body, FileServerPacket* out);
};

// The 6-byte acknowledgement {u32 6, u16 code}; the server's short answers have the same form.
struct FileServerAck
{
    quint16 code = 0;
    QByteArray Encode() const;
};

// The command of a received body (0 when it is too short).
quint16 BodyCommand(const QByteArray& body);

// One entry of a folder listing: file name and the MD5 of the server's copy as lower-case hex.
struct RemoteFileEntry
{
    QString name;
    QString digest;

    // 356 bytes; a text longer than its field is cut so that its NUL still fits.
    QByteArray Encode() const;
    // Reads 356 bytes; the texts end at their first NUL or at the end of their field. The name is
    // empty when its bytes are no text's.
    static RemoteFileEntry Decode(const char* bytes);
};

// Writes one entry (356 bytes) at `to`: the name's bytes and the digest text, each cut so that its
// NUL still fits, the rest cleared.
void PutRemoteFileEntry(char* to, QByteArrayView name, QByteArrayView digest);

// A listing that leaves files out, because their names cannot travel (no text on the server's disk,
// too long for the name field), says how many in one more entry, its last, which names no file:
// its name field is empty and its digest field holds the number in decimal. A client that reads
// names only drops it, as any entry without a name.
void PutLeftOutEntry(char* to, quint64 leftOut);
// The number such an entry gives; none for an entry that names a file (or holds no number).
std::optional<quint64> LeftOutOf(const char* entry);

// A listing that takes every place it has (kFolderListMost entries) says in its last entry whether
// the server cut names there (the folder holds more it could list) or named them all: a word in the
// tail of the entry's digest field, past any text the field holds (a digest of 32 characters, or the
// number of files left out) and its NUL, where every reader of the field has stopped. A listing
// without the word (a server that does not write it) may have been cut.
void PutListingEnd(char* lastEntry, bool cut);
// What the last entry of a listing says of the cut: none when it has no word on it.
std::optional<bool> ListingCutOf(const char* lastEntry);

// The text of a fixed field: up to its first NUL, never past `size` bytes.
QByteArray BoundedText(const char* bytes, qsizetype size);

// u32/u16 little-endian helpers.
void PutU32(char* to, quint32 value);
void PutU16(char* to, quint16 value);
quint32 GetU32(const char* from);
quint16 GetU16(const char* from);

// "U+0085": how a character is named where it cannot be shown.
QString CodePointText(char32_t c);

// Why a name (a file's, or a folder's part) may not name a file on the server, stored before or new:
// it is empty, "." or "..", holds a separator ('/' or '\\') or U+0000, holds a character the wire
// cannot carry, or takes more than 255 bytes on the wire. Empty when it may: whatever else it holds
// (control characters, a byte-order mark), a file stored under it is listed, fetched and deleted by
// that very name, and the server acts on that one file alone.
QString RemoteNameFault(const QString& name);
bool IsSafeRemoteName(const QString& name);
// Why a name may not be given to a file that goes up now: the faults above, or a control character
// (U+0001 to U+001F, U+007F to U+009F), named by its code point ("含有控制字符 U+0085"). Empty when it may.
QString NewRemoteNameFault(const QString& name);
bool IsNewRemoteName(const QString& name);
// Whether a name on the server's disk (NUL-ended bytes, UTF-8 or not) is one a client can ask for
// again: the text its UTF-8 holds is one IsSafeRemoteName takes. Told from the bytes for most names,
// without converting them.
bool IsSafeRemoteNameUtf8(const char* utf8);
// A name (a file's, or a folder's part) short enough for the file server to store: its text field
// holds at most 255 bytes of it on the wire (a Chinese character takes two, one outside GBK four),
// and its disk at most 255 bytes of a name, which it writes in UTF-8 (so 86 Chinese characters are
// too many, though they fit the field).
bool FitsServerNameLimit(const QString& name);
// A server folder: parts separated by '\' or '/' (empty parts skipped, so "\BillInfo\X" is
// fine), each part a safe name (one a folder stored before may have), at most 255 bytes in all on
// the wire. The empty folder is the server's top folder. The fault names the part at fault (the
// whole folder when it is too long).
QString RemoteFolderFault(const QString& folder, QString* part);
bool IsSafeRemoteFolder(const QString& folder);
// The parts of a safe folder, in order.
QStringList RemoteFolderParts(const QString& folder);
