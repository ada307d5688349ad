/*
 * Lets a font file take effect in two steps: its bytes are tried from memory, then a copy in the
 * data folder is registered by path. Qt's application fonts last no longer than the process, so
 * fonts added in an earlier session come back through registerAll, which registers whatever the
 * folder holds.
 */
#include "panels/core/CFontLibrary.h"

#include "storage/CDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QObject>
#include <QSaveFile>

namespace {
// Far above any real font file; keeps a mistaken pick of a huge file from being read whole.
constexpr qint64 LargestFont = 64 * 1024 * 1024;

// Gives addFont a one-statement exit: the empty list it returns is the failure signal, and a null
// error pointer merely drops the text.
QStringList fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return {};
}
} // namespace

QString CFontLibrary::folder()
{
    return CDataFolder::getDataDirPath() + QLatin1String("/Fonts");
}

QStringList CFontLibrary::addFont(const QString &source, QString *error)
{
    const QFileInfo info(source);
    const QString name = info.fileName();
    QFile file(source);
    if (!info.isFile() || info.size() > LargestFont || !file.open(QIODevice::ReadOnly))
        return fail(error, QObject::tr("The font file \"%1\" cannot be read.").arg(name));
    const QByteArray bytes = file.readAll();
    // Tried from memory first, so a file that is no font never reaches the fonts folder.
    const int trial = QFontDatabase::addApplicationFontFromData(bytes);
    if (trial < 0)
        return fail(error, QObject::tr("\"%1\" is not a font file. Choose a TrueType (.ttf) or OpenType (.otf) font.")
                               .arg(name));
    // The trial is undone because the copy on disk is registered below; otherwise the same font
    // would be registered twice.
    QFontDatabase::removeApplicationFont(trial);
    const QString target = QDir(folder()).filePath(name);
    if (!QDir().mkpath(folder()))
        return fail(error, QObject::tr("Could not create the fonts folder \"%1\".").arg(folder()));
    // A kept file of this name may differ from the picked one. The families returned come from the
    // kept file, not from the bytes just tried.
    if (!QFileInfo::exists(target)) {
        // QSaveFile writes to a temporary file until commit, so leaving early on a short write
        // leaves no partial font under the target name.
        QSaveFile copy(target);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
            return fail(error, QObject::tr("The font could not be copied to \"%1\".").arg(target));
    }
    const int id = QFontDatabase::addApplicationFont(target);
    if (id < 0)
        return fail(error, QObject::tr("The font file \"%1\" already in the fonts folder is not a font.").arg(target));
    return QFontDatabase::applicationFontFamilies(id);
}

void CFontLibrary::registerAll()
{
    const QDir fonts(folder());
    if (!fonts.exists()) {
        QDir().mkpath(folder());
        return;
    }
    // Results are ignored, so a file that is no font does not stop the ones after it.
    for (const QString &name : fonts.entryList(QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}
