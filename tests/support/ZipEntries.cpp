/*
 * Each call opens the zip package afresh and releases it before returning; the readers change
 * nothing on disk, while the writer's entry reaches the file only through zip_close.
 */
#include "support/ZipEntries.h"

#include <zip.h>

namespace {

zip_t* OpenZip(const QString& path)
{
    int code = 0;
    return zip_open(path.toUtf8().constData(), ZIP_RDONLY, &code);
}

} // namespace

QStringList ZipEntryNames(const QString& path)
{
    QStringList names;
    zip_t* z = OpenZip(path);
    if (!z)
        return names;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

QByteArray ReadZipEntry(const QString& path, const QString& name)
{
    QByteArray data;
    zip_t* z = OpenZip(path);
    if (!z)
        return data;
    zip_stat_t st;
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0)) {
            data.resize(qsizetype(st.size));
            const zip_int64_t read = zip_fread(f, data.data(), st.size);
            // A failed read returns -1 and leaves the array empty; a short one, say 60 of 100
            // bytes, is cut to 60.
            data.resize(read < 0 ? 0 : qsizetype(read));
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return data;
}

bool PutZipEntry(const QString& path, const QString& name, const QByteArray& data)
{
    int code = 0;
    // Without ZIP_CREATE a missing package fails here instead of being created.
    zip_t* z = zip_open(path.toUtf8().constData(), 0, &code);
    if (!z)
        return false;
    // The bytes are read when the package is closed: `data` outlives zip_close.
    zip_source_t* source = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    if (!source ||
        zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // The archive owns the source only once the add succeeds, so a failed add must free it
        // here.
        zip_source_free(source);
        zip_discard(z);
        return false;
    }
    if (zip_close(z) == 0)
        return true;
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(z);
    return false;
}
