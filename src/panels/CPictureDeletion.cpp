/*
 * Removes the file first and moves the open photos to the replacement only after that, so a "no"
 * or a failed removal leaves their records as they were.
 */
#include "panels/CPictureDeletion.h"

#include "library/CUtils.h"
#include "panels/CEditSet.h"
#include "panels/core/CPictureUse.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

bool CPictureDeletion::confirmAndDelete(QWidget *parent, const QString &picture, const QString &replacement)
{
    const QList<CImageInfo *> records = CEditSet::records();
    // The list fetched above serves both this count and the replacement at the end.
    const int users = CPictureUse::countUsers(picture, records);
    if (users > 0) {
        const QString question =
            QObject::tr("\"%1\" is used by %2 of the open photos. Delete it anyway? They will use the picture "
                        "chosen in its place.")
                .arg(QFileInfo(picture).fileName())
                .arg(users);
        if (CUtils::askYesNo(parent, question) != CUtils::ConfirmYes)
            return false;
    }
    QFile file(picture);
    // A file that is already gone counts as deleted: the photos still get the replacement.
    if (file.exists() && !file.remove()) {
        CUtils::showInformation(QObject::tr("\"%1\" could not be deleted: %2")
                                    .arg(QFileInfo(picture).fileName(), file.errorString()));
        return false;
    }
    CPictureUse::replace(picture, replacement, records);
    return true;
}
