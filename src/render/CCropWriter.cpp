#include "render/CCropWriter.h"

#include "library/core/CMetadataCarrier.h"
#include "model/CImageInfo.h"
#include "render/CJpegQuality.h"
#include "render/CPhotoReader.h"
#include "render/CParallelSteps.h"
#include "storage/CCropBackupNotes.h"
#include "storage/CFileProof.h"
#include "storage/CLibraryFolders.h"
#include "storage/CWorkingFiles.h"
#include "storage/CWriteFailure.h"
#include "storage/CWrittenFileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

Q_LOGGING_CATEGORY(lcCropWriter, "pelicanstone.render.crop", QtWarningMsg)

namespace {
bool sameDisk(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev;
}
} // namespace

namespace {
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

QString CCropWriter::backupPathFor(const QString &photoPath)
{
    const QFileInfo info(photoPath);
    return info.path() + QLatin1String("/Crop") + info.fileName();
}

QString CCropWriter::notedBackupPathFor(const QString &photoPath)
{
    const std::optional<CCropBackupNotes::Note> note = CCropBackupNotes::noteOf(photoPath);
    return note ? note->backupPath : QString();
}

QString CCropWriter::freeBackupPath(const QString &photoPath)
{
    // A user's own "Crop<name>" stays theirs: the backup takes the next name like it that names nothing,
    // not even a link leading nowhere.
    constexpr int MostTries = 1000;
    const QFileInfo photo(photoPath);
    const QString folder = photo.absolutePath() + QLatin1String("/Crop");
    const QString base = photo.completeBaseName();
    const QString suffix = photo.suffix().isEmpty() ? QString() : QLatin1Char('.') + photo.suffix();
    for (int n = 1; n <= MostTries; ++n) {
        const QString candidate = n == 1 ? folder + photo.fileName() : folder + base + QStringLiteral(" (%1)").arg(n) + suffix;
        const QFileInfo taken(candidate);
        if (!taken.exists() && !taken.isSymLink())
            return candidate;
    }
    return QString();
}

CCropWriter::KeptOriginal CCropWriter::keepOriginal(const QString &photoPath, QString *error)
{
    KeptOriginal kept;
    const QString name = QFileInfo(photoPath).fileName();
    std::optional<CCropBackupNotes::Note> earlier = CCropBackupNotes::noteOf(photoPath);
    if (earlier) {
        const NoteCheck found = check(*earlier);
        if (earlier->isProvable() && found.backupProven && found.photoIsCut) {
            // The original of an earlier crop, kept as it is.
            kept.backupPath = earlier->backupPath;
            kept.note = *earlier;
        } else {
            // The note no longer names this photo's crop (the photo or the backup was replaced since, or the
            // crop never landed): it goes, and whatever stands at its backup's name stays for the user,
            // unless it is proven to be a spare copy of the photo as it is. This photo gets a backup of its own.
            qCDebug(lcCropWriter) << "dropping the crop note of" << photoPath << "as its files are not the crop's own";
            if (found.photoIsOriginal && found.backupProven)
                QFile::remove(earlier->backupPath);
            CCropBackupNotes::forget(*earlier);
            earlier.reset();
        }
    }
    if (!earlier) {
        kept.backupPath = freeBackupPath(photoPath);
        if (kept.backupPath.isEmpty()) {
            fail(error, QObject::tr("No backup copy of \"%1\" could be made, so the photo was not cropped.").arg(name));
            return kept;
        }
        // Noted before the backup exists: whatever ends this run from here on, the next start finds the
        // note and tells the user where the original is.
        QString noteError;
        if (!CCropBackupNotes::note(photoPath, kept.backupPath, &noteError)) {
            qCDebug(lcCropWriter) << "cannot note the crop backup of" << photoPath << noteError;
            fail(error, QObject::tr("The photo \"%1\" was not cropped: the program's data folder cannot be written.").arg(name));
            return kept;
        }
        if (!CPhotoReader::isRegularFile(photoPath)) {
            CCropBackupNotes::forget(photoPath);
            fail(error, QObject::tr("No backup copy of \"%1\" could be made, so the photo was not cropped.").arg(name));
            return kept;
        }
        QFile photo(photoPath);
        if (!photo.copy(kept.backupPath)) {
            const QString why = CWriteFailure::reasonOfCopy(photo, kept.backupPath);
            CCropBackupNotes::forget(photoPath);
            fail(error, QObject::tr("No backup copy of \"%1\" could be made (%2), so the photo was not cropped.").arg(name, why));
            return kept;
        }
        kept.madeBackup = true;
        kept.note.photoPath = photoPath;
        kept.note.backupPath = kept.backupPath;
        // Compared with the photo and measured in one read: the proof a restore checks it by later.
        kept.note.backup = CFileProof::ofCopy(kept.backupPath, photoPath);
        if (!kept.note.backup.isSet()) {
            dropBackup(kept, photoPath);
            fail(error, QObject::tr("The backup copy of \"%1\" is incomplete, so the photo was not cropped.").arg(name));
            return kept;
        }
    }
    if (!QImageReader(kept.backupPath).canRead()) {
        if (kept.madeBackup)
            dropBackup(kept, photoPath);
        fail(error, QObject::tr("The backup copy of \"%1\" cannot be read, so the photo was not cropped.").arg(name));
        return kept;
    }
    kept.ok = true;
    return kept;
}

void CCropWriter::dropBackup(const KeptOriginal &kept, const QString &photoPath)
{
    QFile::remove(kept.backupPath);
    CCropBackupNotes::forget(photoPath);
}

QString CCropWriter::freeTemporaryPath(const QString &folder)
{
    // One name the user may recognise; numbered only when a file of that name is already there.
    QString path = folder + QLatin1String("/.temp.jpeg");
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + QStringLiteral("/.temp%1.jpeg").arg(n);
    return path;
}

CCropWriter::RestoreResult CCropWriter::restoreBackup(const QString &photoPath, QString *error, const RenameStep &renameStep)
{
    // Only what a crop noted is ever put back: a "Crop<name>" of the user's beside an uncut photo is theirs.
    const std::optional<CCropBackupNotes::Note> note = CCropBackupNotes::noteOf(photoPath);
    if (!note)
        return NoBackup;
    return restoreNoted(*note, error, renameStep);
}

CCropWriter::CheckedRestore CCropWriter::checkRestore(const QString &photoPath)
{
    CheckedRestore checked;
    checked.note = CCropBackupNotes::noteOf(photoPath);
    if (checked.note)
        checked.found = check(*checked.note);
    return checked;
}

CCropWriter::RestoreResult CCropWriter::restoreChecked(const CheckedRestore &checked, QString *error)
{
    if (!checked.note)
        return NoBackup;
    return restoreChecked(*checked.note, checked.found, error, {});
}

CCropWriter::NoteCheck CCropWriter::check(const CCropBackupNotes::Note &note)
{
    NoteCheck found;
    const QFileInfo backup(note.backupPath);
    found.backupIsFile = backup.isFile();
    found.backupIsOther = !found.backupIsFile && (backup.exists() || backup.isSymLink());
    found.photoExists = QFileInfo::exists(note.photoPath) || QFileInfo(note.photoPath).isSymLink();
    if (note.backup.isSet())
        found.backupProven = found.backupIsFile && note.backup.matches(note.backupPath);
    if (found.photoExists) {
        // The photo is read once when it is the cut; otherwise it may be the original: the crop stopped
        // before its cut took the photo's place, or a restore was cut short after the original took it.
        found.photoIsCut = note.cut.matches(note.photoPath);
        if (!found.photoIsCut && note.backup.isSet()) {
            found.photoIsOriginal = note.backup.matches(note.photoPath);
        } else if (!found.photoIsCut && found.backupIsFile) {
            // Noted before its proofs: the crop stopped between its copy and its cut, so the photo was
            // never replaced. A backup holding exactly the photo's bytes is the crop's own copy of it.
            found.photoIsOriginal = CFileProof::ofCopy(note.backupPath, note.photoPath).isSet();
            found.backupProven = found.photoIsOriginal;
        }
    }
    if (!note.asidePath.isEmpty())
        found.asideIsCut = note.cut.matches(note.asidePath);
    return found;
}

CCropWriter::RestoreResult CCropWriter::restoreNoted(const CCropBackupNotes::Note &note, QString *error,
                                                     const RenameStep &renameStep)
{
    return restoreChecked(note, check(note), error, renameStep);
}

CCropWriter::RestoreResult CCropWriter::dropUnproven(const CCropBackupNotes::Note &note, const NoteCheck &found,
                                                     QString *error)
{
    const QString name = QFileInfo(note.photoPath).fileName();
    const QString backupName = QFileInfo(note.backupPath).fileName();
    qCDebug(lcCropWriter) << "dropping the crop note of" << note.photoPath << "as its files are not the crop's own";
    CCropBackupNotes::forget(note);
    if (!note.isProvable()) {
        fail(error, QObject::tr("The crop of \"%1\" was not undone: the program cannot tell whether \"%1\" and \"%2\" "
                                "are still the files the crop wrote, so both were left as they are.")
                        .arg(name, backupName));
    } else if (!found.backupProven) {
        fail(error, QObject::tr("The crop of \"%1\" was not undone: \"%2\" is no longer the copy the crop made of it, "
                                "so both were left as they are.")
                        .arg(name, backupName));
    } else {
        fail(error, QObject::tr("The crop of \"%1\" was not undone: \"%1\" is no longer the photo the crop wrote. "
                                "The original is kept as \"%2\".")
                        .arg(name, backupName));
    }
    return NotProven;
}

CCropWriter::RestoreResult CCropWriter::restoreChecked(const CCropBackupNotes::Note &note, const NoteCheck &found,
                                                       QString *error, const RenameStep &renameStep)
{
    const RenameStep rename = renameStep ? renameStep : [](const QString &from, const QString &to) {
        return QFile::rename(from, to);
    };
    const QString &photoPath = note.photoPath;
    const QString &backup = note.backupPath;
    const QString name = QFileInfo(photoPath).fileName();
    QString outside;
    const bool writable = CLibraryFolders::isWritableLibraryFolder(QFileInfo(photoPath).absolutePath(), &outside);
    // Only a file can be a backup; a folder or a fifo that took its name is none of ours, and the photo it
    // leaves cut is named.
    if (!found.backupIsFile && found.backupIsOther && !found.photoIsOriginal)
        return dropUnproven(note, found, error);
    if (!found.backupIsFile) {
        // A restore killed after the original took the photo's place leaves the cut photo aside: it goes
        // only when it is the very file the crop wrote.
        if (writable && found.photoIsOriginal && found.asideIsCut)
            QFile::remove(note.asidePath);
        CCropBackupNotes::forget(note);
        return found.photoIsOriginal ? Restored : NoBackup;
    }
    if (!writable) {
        fail(error, QObject::tr("The crop of \"%1\" was not undone. %2.").arg(name, outside));
        return RestoreFailed;
    }
    if (found.photoIsOriginal) {
        // The cut never took the photo's place (the crop was stopped before its last step): the photo is
        // whole, and a backup proven to hold its bytes is only a spare copy of it. Nothing was lost to tell.
        qCDebug(lcCropWriter) << "the crop of" << photoPath << "never replaced it; dropping its note";
        if (found.backupProven)
            QFile::remove(backup);
        CCropBackupNotes::forget(note);
        return NoBackup;
    }
    if (isUnproven(note, found))
        return dropUnproven(note, found, error);
    if (!QImageReader(backup).canRead()) {
        fail(error, QObject::tr("The backup copy of \"%1\" cannot be read, so the crop was not undone.").arg(name));
        return RestoreFailed;
    }
    if (!found.photoExists) {
        if (rename(backup, photoPath)) {
            if (found.asideIsCut)
                QFile::remove(note.asidePath);
            CCropBackupNotes::forget(note);
            return Restored;
        }
        fail(error, QObject::tr("The original of \"%1\" could not be put back; it is kept as \"%2\".")
                        .arg(name, QFileInfo(backup).fileName()));
        return RestoreFailed;
    }
    const QString temporary = freeTemporaryPath(QFileInfo(photoPath).absolutePath());
    // Noted before the first move, so a run killed between the two moves leaves a cut photo the next start
    // recognises and removes.
    // A note located in a data folder moved from another home is written anew under the photo's path here.
    CCropBackupNotes::Note during = note;
    during.asidePath = temporary;
    during.notePath = CCropBackupNotes::notePathOf(photoPath);
    QString noteError;
    if (!CCropBackupNotes::write(during, &noteError)) {
        qCDebug(lcCropWriter) << "cannot note the restore of" << photoPath << noteError;
        fail(error, QObject::tr("The crop of \"%1\" was not undone: the program's data folder cannot be written.").arg(name));
        return RestoreFailed;
    }
    if (during.notePath != note.notePath)
        CCropBackupNotes::forget(note);
    if (!rename(photoPath, temporary)) {
        fail(error, QObject::tr("\"%1\" could not be moved aside, so the crop was not undone.").arg(name));
        return RestoreFailed;
    }
    if (!rename(backup, photoPath)) {
        if (rename(temporary, photoPath)) {
            fail(error, QObject::tr("The original of \"%1\" could not be put back, so the crop was not undone.").arg(name));
        } else {
            fail(error, QObject::tr("The original of \"%1\" could not be put back. The cropped photo is kept as \"%2\" "
                                    "and the original as \"%3\".")
                            .arg(name, QFileInfo(temporary).fileName(), QFileInfo(backup).fileName()));
        }
        return RestoreFailed;
    }
    // The crop is undone; a cropped copy that cannot be removed is only a stray file, not a failure.
    QFile::remove(temporary);
    CCropBackupNotes::forget(during);
    return Restored;
}

bool CCropWriter::isUnproven(const CCropBackupNotes::Note &note, const NoteCheck &found)
{
    // The photo is already the original: nothing of it is left to undo.
    if (found.photoIsOriginal)
        return false;
    // Something other than a file under the backup's name: the original is not there to be put back.
    if (!found.backupIsFile)
        return found.backupIsOther;
    // Nothing is moved unless both files are the crop's own; a photo that is gone costs nothing to put back.
    return !note.isProvable() || !found.backupProven || (found.photoExists && !found.photoIsCut);
}

int CCropWriter::restoreLeftBackups(QStringList *failures, UnprovenNotes unproven)
{
    QList<CCropBackupNotes::Note> pending;
    for (const CCropBackupNotes::Note &stored : CCropBackupNotes::notes()) {
        const CCropBackupNotes::Note note = CCropBackupNotes::located(stored);
        const QString folder = QFileInfo(note.photoPath).absolutePath();
        if (!CLibraryFolders::isWritableLibraryFolder(folder)) {
            // No library of this data folder holds the photo (the library was deleted, or the note came with
            // a data folder copied from a home whose library has no folder here): nothing can ever be put back
            // from here. Said once where the original is, then the note goes.
            qCDebug(lcCropWriter) << "dropping the crop note of" << stored.photoPath << "as" << note.photoPath
                                  << "lies in no library of this data folder";
            if (failures && QFileInfo(note.backupPath).isFile())
                failures->append(QObject::tr("The crop of \"%1\" in \"%2\" cannot be undone here: that folder is not a "
                                             "library of this data folder. Its original is kept there as \"%3\".")
                                     .arg(QFileInfo(note.photoPath).fileName(), QDir::toNativeSeparators(folder),
                                          QFileInfo(note.backupPath).fileName()));
            CCropBackupNotes::forget(stored);
            continue;
        }
        pending << note;
    }
    return restoreAll(pending, failures, unproven);
}

int CCropWriter::settleLibraryFolder(const QString &folder, QStringList *failures)
{
    // A folder no deletion removes keeps its files, and its notes with them.
    if (!CLibraryFolders::isRemovableLibraryFolder(folder))
        return 0;
    const QList<CCropBackupNotes::Note> notes = CCropBackupNotes::notesInFolder(folder);
    const int restored = restoreAll(notes, failures);
    // Whatever could not be put back is forgotten all the same: its folder goes, and a note left behind
    // would name files a later import brings under the same names.
    for (const CCropBackupNotes::Note &note : notes)
        CCropBackupNotes::forget(note);
    return restored;
}

int CCropWriter::restoreAll(const QList<CCropBackupNotes::Note> &notes, QStringList *failures, UnprovenNotes unproven)
{
    // Checking reads every file whole: done side by side, so many large photos cost the time of a few.
    std::vector<NoteCheck> found(size_t(notes.size()));
    CParallelSteps::forEach(int(notes.size()), [&](int i) { found[size_t(i)] = check(notes.at(i)); });
    int restored = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const CCropBackupNotes::Note &note = notes.at(i);
        if (unproven == KeepUnprovenForTheStart && isUnproven(note, found[size_t(i)])
            && CLibraryFolders::isWritableLibraryFolder(QFileInfo(note.photoPath).absolutePath())) {
            qCDebug(lcCropWriter) << "leaving the crop note of" << note.photoPath << "for the next start to tell";
            continue;
        }
        QString error;
        switch (restoreChecked(note, found[size_t(i)], &error, {})) {
        case Restored:
            ++restored;
            qCDebug(lcCropWriter) << "put back the original of" << note.photoPath;
            break;
        case NoBackup:
            break;
        case RestoreFailed:
        case NotProven:
            qCDebug(lcCropWriter) << "cannot put back the original of" << note.photoPath << error;
            if (failures)
                failures->append(error);
            break;
        }
    }
    return restored;
}

QRect CCropWriter::mapToImage(const QRect &cropRect, const QSize &previewSize, const QSize &imageSize)
{
    if (previewSize.isEmpty() || imageSize.isEmpty())
        return QRect();
    const double sx = double(imageSize.width()) / previewSize.width();
    const double sy = double(imageSize.height()) / previewSize.height();
    const int left = qRound(cropRect.left() * sx);
    const int top = qRound(cropRect.top() * sy);
    const int right = qRound((cropRect.left() + cropRect.width()) * sx);
    const int bottom = qRound((cropRect.top() + cropRect.height()) * sy);
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), imageSize));
}

bool CCropWriter::writeImageAtomically(const QImage &image, const QString &path, QString *error, int quality,
                                       const QString &metadataSource)
{
    return writeImageAtomically(image, path, error, quality, metadataSource, {});
}

bool CCropWriter::writeImageAtomically(const QImage &image, const QString &path, QString *error, int quality,
                                       const QString &metadataSource,
                                       const std::function<bool(const QString &staged)> &beforeReplace)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    // Staged in a private folder of the working folder, which the next start clears should this run be
    // killed; it lies in the data folder like the libraries, so the final rename is one step on one disk. A
    // photo on another disk is staged beside itself, hidden. The staged name keeps the photo's extension,
    // which tells exiv2 what kind of file it is.
    const std::unique_ptr<QTemporaryDir> working = CWorkingFiles::newWorkingDir();
    const bool stageInWorking = working && sameDisk(working->path(), target.absolutePath());
    QTemporaryFile staged(stageInWorking ? QDir(working->path()).filePath(QStringLiteral("crop.XXXXXX.") + target.suffix())
                                         : target.absoluteDir().filePath(QStringLiteral(".crop.XXXXXX.") + target.suffix()));
    if (!staged.open())
        return fail(error, QObject::tr("\"%1\" cannot be written: %2").arg(name, staged.errorString()));
    QImageWriter writer(&staged, target.suffix().toLower().toLatin1());
    writer.setQuality(quality);
    if (!writer.write(image))
        return fail(error, QObject::tr("\"%1\" cannot be written: %2").arg(name, CWriteFailure::reason(writer, staged)));
    if (!staged.flush())
        return fail(error, QObject::tr("\"%1\" cannot be written: %2").arg(name, CWriteFailure::reason(staged)));
    staged.close();
    if (!metadataSource.isEmpty()) {
        // The cropped photo keeps what the camera and the user wrote into it. Should exiv2 fail, the crop
        // still goes ahead: the backup beside the photo keeps the original with all its metadata.
        const CExiv2Tool::Outcome carried =
            CMetadataCarrier::carry(metadataSource, staged.fileName(), CMetadataCarrier::fitTo(image.size()));
        if (!carried.ok)
            qCDebug(lcCropWriter) << "metadata not carried into the crop of" << name << carried.message;
        QImageReader check(staged.fileName());
        if (check.size() != image.size())
            return fail(error, QObject::tr("\"%1\" cannot be written: the written file does not read back whole.").arg(name));
    }
    // The photo's own mode; a link in its place lends the new file nothing, as in the export.
    CWrittenFileMode::apply(staged.fileName(), CWrittenFileMode::forTarget(path));
    if (beforeReplace && !beforeReplace(staged.fileName()))
        return false;
    if (std::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(error, QObject::tr("\"%1\" cannot be written: %2").arg(name, qt_error_string(errno)));
    staged.setAutoRemove(false);
    return true;
}

bool CCropWriter::cropAndSaveImage(CImageInfo *info, QImage *image, QString *error)
{
    return cropAndSaveImageTo(info, image, info ? info->getFilePath() : QString(), error);
}

bool CCropWriter::cropAndSaveImageTo(CImageInfo *info, QImage *image, const QString &path, QString *error)
{
    if (!info || !image || image->isNull())
        return fail(error, QObject::tr("There is no picture to crop."));
    if (!info->getIsImageCropped())
        return true;
    const QRect band = info->getCropRect().normalized();
    const QRect cut = mapToImage(band, info->getPreviewImageRect().size(), image->size());
    if (band.isEmpty() || cut.isEmpty()) {
        info->setIsImageCropped(false);
        return fail(error, QObject::tr("The crop area is empty, so the photo was not cropped."));
    }
    const QFileInfo file(path);
    if (!file.exists()) {
        info->setIsImageCropped(false);
        return fail(error, QObject::tr("The photo \"%1\" does not exist any more, so it was not cropped.").arg(file.fileName()));
    }
    // A library the catalogue names outside the program's own folder is only read, never written into.
    QString outside;
    if (!CLibraryFolders::isWritableLibraryFolder(file.absolutePath(), &outside)) {
        info->setIsImageCropped(false);
        return fail(error, QObject::tr("The photo \"%1\" was not cropped. %2.").arg(file.fileName(), outside));
    }
    // The owner's write bit, not the process's access: a photo the user marked read-only stays as it is
    // even for a process that could write it anyway.
    if (!file.permission(QFileDevice::WriteOwner)) {
        info->setIsImageCropped(false);
        return fail(error, QObject::tr("The photo \"%1\" is read-only, so it was not cropped.").arg(file.fileName()));
    }
    const KeptOriginal kept = keepOriginal(path, error);
    if (!kept.ok) {
        info->setIsImageCropped(false);
        return false;
    }
    const QImage cropped = image->copy(cut);
    // The cut photo's proof is noted while it is still staged: once it takes the photo's place, a restore
    // can tell it from any file put under the photo's name later.
    auto noteTheCut = [&](const QString &staged) {
        CCropBackupNotes::Note noted = kept.note;
        noted.cut = CFileProof::of(staged);
        noted.asidePath.clear();
        QString noteError;
        if (noted.cut.isSet() && CCropBackupNotes::write(noted, &noteError))
            return true;
        qCDebug(lcCropWriter) << "cannot note the cut of" << path << noteError;
        return fail(error, QObject::tr("The photo \"%1\" was not cropped: the program's data folder cannot be written.")
                               .arg(file.fileName()));
    };
    // Written at the original's own JPEG quality: a cut photo is a photo the user keeps and exports again.
    if (!writeImageAtomically(cropped, path, error, CJpegQuality::estimate(kept.backupPath), path, noteTheCut)) {
        // The photo is unchanged, so a copy made for this crop alone would only be a stray file; an earlier
        // crop's note names the cut photo that is still there.
        if (kept.madeBackup)
            dropBackup(kept, path);
        else
            CCropBackupNotes::write(kept.note);
        info->setIsImageCropped(false);
        return false;
    }
    *image = cropped;
    return true;
}
