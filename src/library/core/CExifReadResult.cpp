/*
 * Builds the possible outcomes of reading a photo's EXIF data and carries an outcome over into a
 * photo record. Each named constructor fixes the status together with its message, so the two
 * cannot disagree; only read() adds a summary and leaves the message empty. applyTo() later
 * decides by the status alone what happens to the record.
 */
#include "library/core/CExifReadResult.h"

#include "library/core/CExiv2Tool.h"
#include "model/CImageInfo.h"

#include <QFileInfo>
#include <QObject>

namespace {
QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}
} // namespace

CExifReadResult::CExifReadResult(Status status, const QString &photoPath, const QString &message)
    : m_status(status)
    , m_photoPath(photoPath)
    , m_message(message)
{
}

CExifReadResult CExifReadResult::read(const QString &photoPath, const CExifSummary &summary)
{
    CExifReadResult result(Read, photoPath, QString());
    result.m_summary = summary;
    return result;
}

CExifReadResult CExifReadResult::noExif(const QString &photoPath)
{
    return CExifReadResult(NoExif, photoPath,
                           QObject::tr("The photo \"%1\" holds no EXIF data.").arg(displayName(photoPath)));
}

CExifReadResult CExifReadResult::fileMissing(const QString &photoPath)
{
    return CExifReadResult(FileMissing, photoPath,
                           QObject::tr("The photo \"%1\" does not exist any more.").arg(displayName(photoPath)));
}

CExifReadResult CExifReadResult::toolMissing(const QString &photoPath)
{
    return CExifReadResult(ToolMissing, photoPath, CExiv2Tool::missingMessage());
}

CExifReadResult CExifReadResult::failed(const QString &photoPath, const QString &reason)
{
    // Both texts go in with one arg() call, so a "%2" within the file name stays as it is and is
    // not replaced by the reason.
    return CExifReadResult(Failed, photoPath,
                           QObject::tr("The EXIF data of \"%1\" could not be read: %2")
                               .arg(displayName(photoPath), reason));
}

void CExifReadResult::applyTo(CImageInfoFields &record) const
{
    switch (m_status) {
    case Read:
        record.setIsExifAvailable(true);
        m_summary.fillExifFields(record);
        break;
    case NoExif:
        record.setIsExifAvailable(false);
        // An empty summary overwrites the texts of an earlier reading, which would otherwise stay
        // beside the cleared flag.
        CExifSummary().fillExifFields(record);
        break;
    // These say nothing about the photo's EXIF data, so values read earlier are kept.
    case FileMissing:
    case ToolMissing:
    case Failed:
        break;
    }
}
