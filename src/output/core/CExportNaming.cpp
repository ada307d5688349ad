#include "output/core/CExportNaming.h"

#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"

#include <QFileInfo>

QString CExportNaming::safeFileName(const QString &name)
{
    QString element = name;
    element.replace(u'\\', u'/');
    element = element.section(u'/', -1);
    QString clean;
    clean.reserve(element.size());
    for (const QChar c : std::as_const(element)) {
        if (c.category() != QChar::Other_Control)
            clean += c;
    }
    clean = clean.trimmed();
    if (clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QString();
    return clean;
}

QString CExportNaming::withExtension(const QString &fileName, const QString &extension)
{
    const int dot = fileName.lastIndexOf(u'.');
    // A leading dot starts a hidden name, not an extension.
    if (dot <= 0)
        return fileName + extension;
    return fileName.left(dot) + extension;
}

QString CExportNaming::outputFileName(const CImageInfo &record, const QString &sourcePath, const QString &extension)
{
    const CImageRenameInfo *rename = record.getRenameInfo();
    if (rename && rename->getRenameApplied()) {
        const QString renamed = safeFileName(rename->getRenamedFileName());
        // A name that is only an extension (an empty template gives ".jpg") would make a hidden file.
        if (!renamed.isEmpty() && !renamed.startsWith(u'.'))
            return withExtension(renamed, extension);
    }
    return withExtension(safeFileName(QFileInfo(sourcePath).fileName()), extension);
}
