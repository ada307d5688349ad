/*
 * Lets the user choose an image, checks it and copies it into the caller's folder. The check runs
 * directly for small files and on a pool thread behind a modal busy window for large ones. An
 * empty result means nothing was added: the user backed out, or the reason was already shown, so
 * callers need no message of their own.
 */
#include "panels/CUserPictureImport.h"

#include "library/CUtils.h"
#include "panels/CPanelDialogs.h"
#include "panels/core/CPictureCheck.h"
#include "panels/core/CPictureFolder.h"
#include "storage/CBackgroundPool.h"
#include "storage/CStyleSheets.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QObject>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

QString CUserPictureImport::pickAndCopy(QWidget *parent, const QString &settingsGroup, const QString &settingsKey,
                                        const QString &folder, const QString &namePrefix)
{
    QString start = CUtils::getAppSetting(settingsGroup, settingsKey);
    if (start.isEmpty())
        start = QDir::homePath();
    const QString chosen = CPanelDialogs::pickFile(parent, QObject::tr("Open Image"), start,
                                                   QObject::tr("Image Files (*.png *.jpg *.bmp)"));
    if (chosen.isEmpty())
        return QString();
    // An empty answer from the check means the picture is usable, so giving up needs this separate
    // flag; without it a cancelled check would go on to the copy.
    bool cancelled = false;
    const QString unusable = checkPicture(parent, chosen, &cancelled);
    if (cancelled)
        return QString();
    if (!unusable.isEmpty()) {
        CUtils::showInformation(unusable);
        return QString();
    }
    QString error;
    const QString copy = CPictureFolder::addPicture(chosen, folder, namePrefix + QFileInfo(chosen).fileName(), &error);
    if (copy.isEmpty()) {
        CUtils::showInformation(error);
        return QString();
    }
    // Remembered only after the copy succeeded, so a cancelled or refused choice leaves the next
    // start folder as it was.
    CUtils::setAppSetting(settingsGroup, settingsKey, QFileInfo(chosen).absolutePath());
    return copy;
}

QString CUserPictureImport::checkPicture(QWidget *parent, const QString &path, bool *cancelled)
{
    *cancelled = false;
    if (QFileInfo(path).size() <= CPictureCheck::LargeFileBytes)
        return CPictureCheck::whyUnusable(path);
    // A large picture takes a while to decode: a worker does it while a busy window keeps the panel from
    // being used meanwhile and lets the user give up. A check given up on ends on its own; its answer is
    // not used.
    QProgressDialog busy(QObject::tr("Checking the picture \"%1\"...").arg(QFileInfo(path).fileName()),
                         QObject::tr("Cancel"), 0, 0, parent);
    busy.setObjectName(QStringLiteral("progress"));
    busy.setStyleSheet(CStyleSheets::progressDialogStyleSheet());
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(0);
    QFutureWatcher<QString> watcher;
    // Connected before the future is set, so that even a check that ends at once closes the
    // window.
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &busy, &QProgressDialog::accept);
    watcher.setFuture(QtConcurrent::run(CBackgroundPool::pool(), &CPictureCheck::whyUnusable, path));
    // Cancel ends exec() with Rejected while the worker may still run; asking for result() then
    // would block the panel until it finished.
    if (busy.exec() != QDialog::Accepted || !watcher.isFinished()) {
        *cancelled = true;
        return QString();
    }
    return watcher.result();
}
