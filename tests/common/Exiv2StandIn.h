#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// An exiv2 that misbehaves as a real run can (cut off part-way, a full disk, an error), put first on PATH
// for as long as the object lives. It is a shell script: the body sees the real program as "$REAL_EXIV2" and
// the file exiv2 was asked to change (its last argument) as "$FILE", so `"$REAL_EXIV2" "$@"` (or `exiv2 "$@"`,
// a shell function calling the real one) runs the real thing first. With an empty body there is no exiv2 on
// PATH at all. PATH is restored when the object goes.
class Exiv2StandIn
{
public:
    explicit Exiv2StandIn(const QString &body);
    ~Exiv2StandIn();
    Exiv2StandIn(const Exiv2StandIn &) = delete;
    Exiv2StandIn &operator=(const Exiv2StandIn &) = delete;

    // The body for a stand-in that misbehaves only on the run that writes into the exported file: the runs that
    // read the photo's metadata (-ea, or a listing: -P...) or change the metadata file beside it (.exv) go to the
    // real exiv2.
    static QString onlyOnTheExportedFile(const QString &body);

    // A folder of the stand-in's own, for what its body writes down ("$NOTES").
    QString notesFolder() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};
