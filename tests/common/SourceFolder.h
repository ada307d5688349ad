#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

// The folder of the source file that calls it (pass __FILE__), for scripts kept beside the sources.
// A compiler cache may hand the compiler source paths relative to the build folder; test and benchmark
// programs live one folder below it, so such a path is resolved from there, never from the current folder.
inline QString sourceFolderOf(const char *file)
{
    const QString path = QString::fromUtf8(file);
    if (QFileInfo(path).isAbsolute())
        return QFileInfo(path).absolutePath();
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + path).absolutePath();
}
