// libgsf brings glib, whose headers must not meet Qt's keyword macros.
#include "CompoundFile.h"

#include "XlsError.h"

#include <QFile>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <memory>
#include <mutex>

namespace xls {

namespace {

// A stream larger than this is taken for a damaged or hostile file.
constexpr gsf_off_t kMaxStreamSize = gsf_off_t(1) << 30;

// gsf_init runs once per process, even when several threads arrive first together; build and
// readStream both call this before any other libgsf call.
void initialise() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Deleter for std::unique_ptr over GObject pointers: it drops one reference and ignores null, so a
// failed constructor's result can be held before it is checked.
struct Unref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};

[[noreturn]] void fail(const char* what) {
    throw XlsError(XlsErrorKind::Invalid, QStringLiteral("无法生成Excel文件：%1").arg(QLatin1String(what)));
}

} // namespace

QByteArray CompoundFile::build(const QString& streamName, const QByteArray& data) {
    initialise();

    std::unique_ptr<GsfOutput, Unref> sink(gsf_output_memory_new());
    if (!sink)
        fail("memory output");
    std::unique_ptr<GsfOutfile, Unref> file(gsf_outfile_msole_new(sink.get()));
    if (!file)
        fail("compound file");
    // The stream name is passed as UTF-8, and FALSE makes the child a stream rather than a
    // storage.
    std::unique_ptr<GsfOutput, Unref> stream(
        gsf_outfile_new_child(file.get(), streamName.toUtf8().constData(), FALSE));
    if (!stream)
        fail("stream");
    // libgsf takes the data in pieces it can count in a gsize.
    constexpr qsizetype kPiece = 1 << 20;
    // Data of 2.5 MiB goes in as pieces of 1 MiB, 1 MiB and 0.5 MiB; empty data writes nothing,
    // leaving an empty stream.
    for (qsizetype at = 0; at < data.size(); at += kPiece) {
        const qsizetype n = std::min(kPiece, data.size() - at);
        if (!gsf_output_write(stream.get(), gsize(n), reinterpret_cast<const guint8*>(data.constData() + at)))
            fail("write");
    }
    // The child stream is closed and its reference dropped before the compound file itself is
    // closed.
    if (!gsf_output_close(stream.get()))
        fail("close stream");
    stream.reset();
    if (!gsf_output_close(GSF_OUTPUT(file.get())))
        fail("close compound file");
    file.reset();
    // The bytes are read after file is released but while sink still holds them; the QByteArray
    // constructor copies them before sink is freed on return.
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    const gsf_off_t size = gsf_output_size(sink.get());
    // Closing the compound file has closed the sink; its bytes live until the sink goes.
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

QByteArray CompoundFile::readStream(const QString& path, const QStringList& names, QString* foundName) {
    initialise();
    GError* error = nullptr;
    // The GError is only freed; the null check below decides failure and reports it with its own
    // message naming the path.
    std::unique_ptr<GsfInput, Unref> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (error)
        g_error_free(error);
    if (!input)
        throw XlsError(XlsErrorKind::FileAccess, QStringLiteral("无法打开文件【%1】。").arg(path));
    error = nullptr;
    std::unique_ptr<GsfInfile, Unref> file(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    if (!file)
        throw XlsError::damaged(path);
    const int children = gsf_infile_num_children(file.get());
    // The outer loop runs over the wanted names, so the order of names, not the order of streams
    // in the file, decides which stream wins.
    for (const QString& wanted : names) {
        for (int i = 0; i < children; ++i) {
            const char* name = gsf_infile_name_by_index(file.get(), i);
            if (!name || QString::fromUtf8(name).compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            std::unique_ptr<GsfInput, Unref> stream(gsf_infile_child_by_index(file.get(), i));
            if (!stream)
                throw XlsError::damaged(path);
            const gsf_off_t size = gsf_input_size(stream.get());
            // A negative size or one above 1 GiB is treated as a damaged file rather than
            // allocated.
            if (size < 0 || size > kMaxStreamSize)
                throw XlsError::damaged(path);
            // Left uninitialised because the read fills every byte; a zero-size stream skips the
            // read and returns an empty array.
            QByteArray data(qsizetype(size), Qt::Uninitialized);
            if (size > 0 &&
                !gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(data.data())))
                throw XlsError::damaged(path);
            if (foundName)
                *foundName = wanted;
            return data;
        }
    }
    throw XlsError::notAWorkbook(path);
}

} // namespace xls
