#include "workspace/core/CPrintedFileCheck.h"

#include "output/core/CExportFileWriter.h"
#include "storage/CWriteFailure.h"

#include <QFile>
#include <QObject>

QString CPrintedFileCheck::removeUnlessWhole(const QString &path)
{
    if (CExportFileWriter::isWholePdf(path))
        return QString();
    // Asked before the file goes: its size and its disk tell a size limit from a full disk.
    QString why = CWriteFailure::cutShortReason(path);
    if (why.isEmpty())
        why = QObject::tr("the file was cut short");
    QFile::remove(path);
    return QObject::tr("The printout \"%1\" could not be written completely: %2").arg(path, why);
}
