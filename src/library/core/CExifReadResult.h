#pragma once

#include "library/core/CExifSummary.h"

#include <QMetaType>
#include <QString>

class CImageInfoFields;

// What one exiv2 reading of a photo gave: the summary when it worked, else why not.
class CExifReadResult
{
public:
    enum Status {
        Read,        // exiv2 printed the photo's EXIF summary
        NoExif,      // the photo holds no EXIF data
        FileMissing, // the photo file is not there (any more)
        ToolMissing, // exiv2 is not installed
        Failed       // exiv2 could not read the file, crashed or hung
    };

    CExifReadResult() = default;
    static CExifReadResult read(const QString &photoPath, const CExifSummary &summary);
    static CExifReadResult noExif(const QString &photoPath);
    static CExifReadResult fileMissing(const QString &photoPath);
    static CExifReadResult toolMissing(const QString &photoPath);
    static CExifReadResult failed(const QString &photoPath, const QString &reason);

    Status status() const { return m_status; }
    QString photoPath() const { return m_photoPath; }
    const CExifSummary &summary() const { return m_summary; }
    // A sentence for the user when the reading did not give EXIF data; empty after a successful reading.
    QString message() const { return m_message; }

    // Stores the reading in the record: EXIF texts and the EXIF-available flag after a reading, empty texts and
    // a cleared flag for a photo without EXIF. A failed reading leaves the record as it was.
    void applyTo(CImageInfoFields &record) const;

private:
    CExifReadResult(Status status, const QString &photoPath, const QString &message);

    Status m_status = Failed;
    QString m_photoPath;
    QString m_message;
    CExifSummary m_summary;
};

Q_DECLARE_METATYPE(CExifReadResult)
