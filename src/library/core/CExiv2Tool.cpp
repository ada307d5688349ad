#include "library/core/CExiv2Tool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

namespace {
const QString ProgramName = QStringLiteral("exiv2");
}

QString CExiv2Tool::findProgram(const QString &programFolder)
{
    if (!programFolder.isEmpty()) {
        const QFileInfo local(QDir(programFolder).filePath(ProgramName));
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(ProgramName);
}

QString CExiv2Tool::program()
{
    return findProgram(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QProcessEnvironment CExiv2Tool::environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // gettext honours LANGUAGE over the locale unless the locale is C; drop it all the same.
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

QString CExiv2Tool::missingMessage()
{
    return QObject::tr("The exiv2 program was not found, so EXIF data cannot be read. Install exiv2 or place "
                       "it in the program folder.");
}
