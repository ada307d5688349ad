#pragma once

#include <QHash>
#include <QString>

class CImageInfo;

// How exported files and folders are named. Names come from users (the rename template, the subfolder
// field), from EXIF values and from library files, so each one is reduced to a single plain path element:
// nothing typed or read from a photo can make an export write outside its destination folder.
class CExportNaming
{
public:
    // The last element of a typed or stored name (after its last "/" or "\\": such names may come from a
    // Windows system) with surrounding blanks and control characters removed; empty when nothing usable is
    // left (an empty name, "." or "..").
    static QString safeFileName(const QString &name);

    // A piece of text that goes into a file name (a custom name, an EXIF value, a typed character) made
    // harmless: path separators become "-", control characters and the invisible direction overrides that
    // can disguise a name are dropped. Letters of every script, combining marks and dots stay.
    static QString cleanNamePart(const QString &text);
    // Whether cleanNamePart would change the text.
    static bool needsCleaning(QStringView text);

    // Whether a file manager would show the name (without its extension) as something: false for an empty
    // name and one of only blanks, zero-width and format characters, soft hyphens, joiners, direction marks or
    // combining marks without a letter to sit on.
    static bool showsAsName(QStringView stem);

    // The extension of a file name, without its dot: the text after the last "." when it is a short run of
    // letters and digits with at least one letter ("jpg", "JPEG", "jp2"). A name like "v1.2 final" or
    // ".hidden" has none.
    static QString extensionOf(QStringView fileName);
    // The length of that extension without its dot; 0 when there is none.
    static qsizetype extensionLength(QStringView fileName);

    // The name with its extension replaced by the given one (with its dot); a name without an extension keeps
    // all its dots and gets the extension appended.
    static QString withExtension(const QString &fileName, const QString &extension);

    // The name cut to at most maxBytes bytes of UTF-8 (file systems limit a name to 255), never inside a
    // character or between a letter and its combining marks.
    static QString shortened(const QString &name, int maxBytes);

    // The name cut to the 255 bytes a file system allows for a name, its extension kept.
    static QString fittedFileName(const QString &fileName);

    // The file name a photo is exported under: the name the rename editor gave it when its rename is
    // applied and that name is usable (not hidden once cleaned, and shown as something once cut: see
    // showsAsName), else the photo file's own name without leading dots (its backslashes kept), else "photo";
    // in every case with the extension, cleaned and cut to 255 bytes.
    static QString outputFileName(const CImageInfo &record, const QString &sourcePath, const QString &extension);

    // The names a run has given so far, for distinctFileName; each run starts with an empty one.
    class TakenNames
    {
    public:
        void reserve(qsizetype count) { m_names.reserve(count); }
        qsizetype size() const { return m_names.size(); }

    private:
        friend class CExportNaming;
        // A name compared by its stem (the name without its extension) and without regard to case. It shares
        // the name's text, so remembering a name costs no copy of it.
        struct Key
        {
            QString name;
            qsizetype stemLength = 0;
            QStringView stem() const { return QStringView(name).left(stemLength); }
            friend bool operator==(const Key &a, const Key &b)
            {
                return a.stem().compare(b.stem(), Qt::CaseInsensitive) == 0;
            }
            friend size_t qHash(const Key &key, size_t seed = 0)
            {
                size_t hash = seed;
                for (const QChar c : key.stem())
                    hash = hash * 31 + c.toCaseFolded().unicode();
                return hash;
            }
        };
        QHash<Key, int> m_names; // the next number to try for each stem
    };

    // A name no earlier photo of the same run took: the name itself, or, when it is taken, the name with
    // " (2)", " (3)", ... before its extension. Names are compared without their extension (photos of one run
    // may end up in one format) and without regard to case (the folder may be on a disk that does not tell
    // "A.jpg" from "a.jpg"). The chosen name is added to the run's taken names.
    static QString distinctFileName(const QString &fileName, TakenNames *takenNames);
};
