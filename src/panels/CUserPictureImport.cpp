#include "panels/CUserPictureImport.h"

#include "library/CUtils.h"
#include "panels/CPanelDialogs.h"
#include "panels/core/CPictureFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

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
    QString error;
    const QString copy = CPictureFolder::addPicture(chosen, folder, namePrefix + QFileInfo(chosen).fileName(), &error);
    if (copy.isEmpty()) {
        CUtils::showInformation(error);
        return QString();
    }
    CUtils::setAppSetting(settingsGroup, settingsKey, QFileInfo(chosen).absolutePath());
    return copy;
}
