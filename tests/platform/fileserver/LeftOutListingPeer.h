// A scripted file server of the version before this one: it refuses every delete (the file is gone,
// or it will not) and lists any folder as "other.txt" and one file left out for its name.
#pragma once

#include "support/PeerSupport.h"

#include "platform/fileserver/FileServerClient.h"

inline void RefuseDeletesAndListOneLeftOut(CTcpSocket& socket, int)
{
    for (;;) {
        const QByteArray request = ReadMessage(socket);
        if (request.size() < 6)
            return;
        const quint16 code = GetU16(request.constData() + 4);
        if (code == FileServerCode::Delete) {
            socket.SendAll(Message(FileServerCode::DeleteFailed), 5000);
        } else if (code == FileServerCode::ListFolder) {
            QByteArray entries = RemoteFileEntry{QStringLiteral("other.txt"), {}}.Encode();
            entries += QByteArray(kRemoteFileEntrySize, '\0');
            PutLeftOutEntry(entries.data() + kRemoteFileEntrySize, 1);
            QByteArray header(kFolderListHeaderSize, '\0');
            PutU32(header.data(), quint32(kFolderListHeaderSize + entries.size()));
            PutU16(header.data() + 4, FileServerCode::FolderList);
            PutU16(header.data() + 6, 2);
            socket.SendAll(header + entries, 5000);
        }
    }
}
