/*
 * Runs a caller's job on a private copy of an INI file instead of the file itself. The bytes are
 * loaded and screened, written to a copy in a temporary folder, and opened there as a QSettings
 * store for the job. For a change, the bytes the store wrote are read back and put over the real
 * file in one step. A failure on the way returns a status before that last step, so the real file
 * keeps its content.
 */
#include "storage/CIniWorkingCopy.h"

#include "storage/CIniFileCheck.h"
#include "storage/CWorkingFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
// Settings files are a few kilobytes; anything this large was never written as one.
constexpr qint64 largestIniFile = 16 * 1024 * 1024;

void tell(QString *detail, const QString &text)
{
    if (detail)
        *detail = text;
}

CIniWorkingCopy::Status loadBytes(const QString &path, QByteArray *bytes, QString *detail)
{
    const QFileInfo info(path);
    if (!info.exists())
        return CIniWorkingCopy::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        tell(detail, info.isFile() ? file.errorString() : QStringLiteral("it is not a file"));
        return CIniWorkingCopy::Unreadable;
    }
    // Checked before readAll, so a huge file is not pulled into memory; exactly 16 MiB still
    // passes.
    if (file.size() > largestIniFile)
        return CIniWorkingCopy::NotText;
    *bytes = file.readAll();
    // QSettings escapes every control character it writes, so a raw NUL byte means a picture, an archive
    // or some other binary file.
    if (bytes->contains('\0'))
        return CIniWorkingCopy::NotText;
    return CIniWorkingCopy::Done;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *detail)
{
    QSaveFile file(path);
    // The conditions run in order, so commit, which replaces the target, is reached only after
    // every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        tell(detail, file.errorString());
        return false;
    }
    return true;
}

// Runs the job on a store over a private file holding the given bytes; gives back what the store wrote.
CIniWorkingCopy::Status runOnCopy(const QByteArray &bytes, const std::function<void(QSettings &)> &job,
                                  QByteArray *written, QString *detail)
{
    QString folderError;
    const std::unique_ptr<QTemporaryDir> folder = CWorkingFiles::newWorkingDir(&folderError);
    if (!folder) {
        tell(detail, folderError);
        // A null written marks a plain read, so the same trouble with the copy is reported as
        // Unreadable there and as WriteFailed for a change.
        return written ? CIniWorkingCopy::WriteFailed : CIniWorkingCopy::Unreadable;
    }
    const QString copyPath = folder->filePath(QStringLiteral("copy.ini"));
    if (!writeBytes(copyPath, bytes, detail))
        return written ? CIniWorkingCopy::WriteFailed : CIniWorkingCopy::Unreadable;
    {
        // The store has its own block so that it is closed before the copy is read back and before
        // the temporary folder is deleted.
        QSettings settings(copyPath, QSettings::IniFormat);
        if (!CIniFileCheck::isReadable(settings))
            return CIniWorkingCopy::Damaged;
        job(settings);
        if (!written)
            return CIniWorkingCopy::Done;
        // QSettings may hold changes back; sync writes them now, so that the status below covers
        // the writing too.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            tell(detail, QStringLiteral("the new content could not be prepared"));
            return CIniWorkingCopy::WriteFailed;
        }
    }
    QFile result(copyPath);
    if (!result.open(QIODevice::ReadOnly)) {
        tell(detail, result.errorString());
        return CIniWorkingCopy::WriteFailed;
    }
    *written = result.readAll();
    return CIniWorkingCopy::Done;
}
} // namespace

CIniWorkingCopy::Status CIniWorkingCopy::read(const QString &path, const std::function<void(QSettings &)> &reader,
                                              QString *detail)
{
    QByteArray bytes;
    const Status loaded = loadBytes(path, &bytes, detail);
    if (loaded != Done)
        return loaded;
    return runOnCopy(bytes, reader, nullptr, detail);
}

CIniWorkingCopy::Status CIniWorkingCopy::replace(const QString &path, const std::function<void(QSettings &)> &writer,
                                                 QString *detail)
{
    QByteArray written;
    // The copy starts empty and the old file is not loaded, so a damaged file can be replaced as
    // well.
    const Status prepared = runOnCopy(QByteArray(), writer, &written, detail);
    if (prepared != Done)
        return prepared;
    return writeBytes(path, written, detail) ? Done : WriteFailed;
}

CIniWorkingCopy::Status CIniWorkingCopy::edit(const QString &path, const std::function<bool(QSettings &)> &editor,
                                              QString *detail)
{
    QByteArray bytes;
    const Status loaded = loadBytes(path, &bytes, detail);
    if (loaded != Done)
        return loaded;
    bool changed = false;
    QByteArray written;
    const Status prepared = runOnCopy(
        bytes, [&](QSettings &settings) { changed = editor(settings); }, &written, detail);
    // When the editor reports no change, prepared is Done and is returned without touching the
    // real file, even though the copy was written.
    if (prepared != Done || !changed)
        return prepared;
    return writeBytes(path, written, detail) ? Done : WriteFailed;
}
