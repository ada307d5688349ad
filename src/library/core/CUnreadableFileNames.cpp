/*
 * Walks folders through opendir and readdir to find entries whose raw names do not survive
 * conversion to QString. The search tests each name by a round trip, reports photos and folders
 * that fail it, and descends only into folders that pass. Its results are made printable by
 * readable, so they are meant for display and not for opening files.
 */
#include "library/core/CUnreadableFileNames.h"

#include "library/core/CPhotoFileTypes.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace {
// A name a QString path cannot name: decoding it does not give the same bytes back.
bool roundTrips(const QByteArray &name)
{
    // True when the name survives. A byte that cannot be decoded becomes a replacement character,
    // which encodes to other bytes.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

bool isFolder(const QByteArray &path)
{
    struct stat info {};
    // lstat looks at a link itself, so a link to a folder is not entered and cannot lead the walk
    // in circles.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

QString CUnreadableFileNames::readable(const QByteArray &name)
{
    QString text;
    qsizetype i = 0;
    while (i < name.size()) {
        const uchar c = uchar(name.at(i));
        // The lead byte announces the length, 0 if it cannot start a sequence. In "caf" + E9 +
        // ".jpg", E9 announces three bytes, but these do not decode, so "\xE9" is written and
        // reading resumes at the dot.
        const int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length > 0 && i + length <= name.size() && c >= 0x20 && c != 0x7F) {
            const QByteArray sequence = name.mid(i, length);
            const QString decoded = QString::fromUtf8(sequence);
            if (decoded.toUtf8() == sequence && !decoded.contains(QChar::ReplacementCharacter)) {
                text += decoded;
                i += length;
                continue;
            }
        }
        text += QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++i;
    }
    return text;
}

QStringList CUnreadableFileNames::in(const QString &folder, bool subfolders)
{
    QStringList found;
    // Folders still to look through, as raw paths: one a name cannot reach through QString is never pushed.
    QList<QByteArray> pending{QFile::encodeName(folder)};
    while (!pending.isEmpty()) {
        const QByteArray path = pending.takeLast();
        const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(path.constData()), ::closedir);
        // A folder that cannot be opened is skipped without a report.
        if (!dir)
            continue;
        while (const dirent *entry = ::readdir(dir.get())) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray entryPath = path + '/' + name;
            const bool ok = roundTrips(name);
            if (subfolders && isFolder(entryPath)) {
                if (ok)
                    pending.append(entryPath);
                else
                    found << QFile::decodeName(path) + QLatin1Char('/') + readable(name);
            } else if (!ok && CPhotoFileTypes::isPhotoName(QFile::decodeName(name))) {
                // An ASCII suffix such as ".jpg" survives the lossy decoding, so the type can
                // still be told.
                found << QFile::decodeName(path) + QLatin1Char('/') + readable(name);
            }
        }
    }
    // readdir gives no useful order.
    found.sort();
    return found;
}
