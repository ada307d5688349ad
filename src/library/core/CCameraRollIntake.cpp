/*
 * Sorts the files an import left out into those moved to a folder of their own and those that stay
 * in the camera roll, and words the result for the user. setAsideBadFiles() runs first, since
 * report() takes the two lists it returns. Nothing is remembered between calls: the state is where
 * the files lie on disk.
 */
#include "library/core/CCameraRollIntake.h"

#include "storage/CDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool isInside(const QString &path, const QString &folder)
{
    // The closing slash keeps a sibling out: "/roll2/a.jpg" does not count as inside "/roll".
    // Paths are compared as text after cleaning, so ".." is resolved but symbolic links are not.
    const QString parent = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(parent);
}

// Renames the file into the folder under a name nobody has there yet; the empty text when it could not.
QString moveUnderFreeName(const QString &source, const QString &folder)
{
    // For "a.b.jpg" the names tried are "a.b.jpg", "a.b-1.jpg", "a.b-2.jpg" and so on, up to 9999.
    const QFileInfo name(source);
    for (int n = 0; n < 10000; ++n) {
        const QString target = n == 0 ? folder + QLatin1Char('/') + name.fileName()
                                      : QStringLiteral("%1/%2-%3.%4").arg(folder, name.completeBaseName()).arg(n).arg(name.suffix());
        // exists() follows links and reports a dangling one as absent, so the link itself is asked
        // for too; its name is taken all the same.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // The first free name decides: when the rename fails, no further number is tried and the
        // caller gets the empty text.
        return QFile::rename(source, target) ? target : QString();
    }
    return QString();
}
} // namespace

QString CCameraRollIntake::setAsideDirPath()
{
    return CDataFolder::getDataDirPath() + QStringLiteral("/CameraRoll Not Imported");
}

CCameraRollIntake::SetAside CCameraRollIntake::setAsideBadFiles(const QList<CImportSkip> &skipped, const QString &cameraRoll)
{
    SetAside result;
    const QString folder = setAsideDirPath();
    for (const CImportSkip &skip : skipped) {
        const QFileInfo file(skip.source);
        if (!file.exists() && !file.isSymLink())
            continue; // gone already: nothing waits and nothing can be moved
        // A bad file outside the camera roll is only listed, never moved: it is not this class's
        // to touch.
        if (!skip.badFile || !isInside(skip.source, cameraRoll)) {
            result.waiting.append(skip);
            continue;
        }
        // The folder is made only once a bad file needs it; mkpath() also succeeds when it is
        // already there. If either step fails, the file is listed as waiting, so no file still on
        // disk drops out of the result.
        if (QDir().mkpath(folder) && !moveUnderFreeName(skip.source, folder).isEmpty())
            result.moved.append(skip);
        else
            result.waiting.append(skip);
    }
    return result;
}

QString CCameraRollIntake::report(const CImportOutcome &outcome, const SetAside &setAside)
{
    QStringList paragraphs;
    // The class is no QObject and has no tr() of its own, so the translation context is given by
    // hand.
    if (!outcome.created && !outcome.error.isEmpty())
        paragraphs << QCoreApplication::translate("CCameraRollIntake", "No library was made from the camera roll: %1").arg(outcome.error);
    if (!setAside.moved.isEmpty()) {
        paragraphs << QCoreApplication::translate("CCameraRollIntake",
                                                  "%1 file(s) from the camera could not be imported. They were moved to \"%2\":")
                          .arg(setAside.moved.size())
                          .arg(QDir::toNativeSeparators(setAsideDirPath()))
                   << CPhotoImport::skippedText(setAside.moved);
    }
    // Pictures the user stopped the import before are no news to them.
    if (!setAside.waiting.isEmpty() && !outcome.aborted) {
        paragraphs << QCoreApplication::translate("CCameraRollIntake",
                                                  "%1 photo(s) could not be imported now; they wait in the camera roll "
                                                  "and come in with the next batch:")
                          .arg(setAside.waiting.size())
                   << CPhotoImport::skippedText(setAside.waiting);
    }
    // Each heading and each list is a paragraph of its own: moved and waiting files together give
    // four. With nothing to tell, the join gives the empty text.
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString CCameraRollIntake::waitingWhileEditingReport()
{
    return QCoreApplication::translate("CCameraRollIntake",
                                       "The photos from the device were not taken in, because you stayed with the "
                                       "photos you are editing. They wait in the camera roll and come in with the "
                                       "next photos from a device.");
}
