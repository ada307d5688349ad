#include "output/core/CExportJob.h"

#include "model/CImageInfo.h"
#include "output/core/CExportFileWriter.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportNaming.h"
#include "render/CRenderPipeline.h"

#include <QDir>
#include <QFileInfo>

CExportJob::CExportJob(const Settings &settings)
    : m_settings(settings)
{
}

void CExportJob::setOverwriteQuestion(std::function<OverwriteAnswer(const QString &)> question)
{
    m_question = std::move(question);
}

void CExportJob::setProgress(std::function<bool(int, int)> progress)
{
    m_progress = std::move(progress);
}

CExportJob::Result CExportJob::run(const QList<CExportPhoto> &photos)
{
    Result result;
    m_overwriteAll = false;
    m_written.clear();
    for (int i = 0; i < photos.size(); ++i) {
        exportPhoto(photos[i], &result);
        if (m_progress && !m_progress(i + 1, int(photos.size())) && i + 1 < photos.size()) {
            result.stopped = true;
            break;
        }
    }
    result.overwriteAllAnswered = m_overwriteAll;
    return result;
}

QString CExportJob::unclaimedPath(const QString &fileName) const
{
    const QDir folder(m_settings.folder);
    QString path = folder.filePath(fileName);
    const QFileInfo name(fileName);
    const QString base = name.completeBaseName();
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    for (int n = 2; m_written.contains(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
    return path;
}

bool CExportJob::mayWrite(const QString &path, Result *result)
{
    const QFileInfo target(path);
    if (!target.exists() && !target.isSymLink())
        return true;
    if (target.isDir()) {
        result->problems << QStringLiteral("%1: a folder of that name is in the way").arg(target.fileName());
        return false;
    }
    if (m_settings.overwriteExisting || m_overwriteAll)
        return true;
    const OverwriteAnswer answer = m_question ? m_question(path) : Skip;
    if (answer == OverwriteAll)
        m_overwriteAll = true;
    return answer != Skip;
}

void CExportJob::exportPhoto(const CExportPhoto &photo, Result *result)
{
    const QString sourceName = QFileInfo(photo.sourcePath).fileName();
    if (!photo.record)
        return;
    if (!QFileInfo(photo.sourcePath).isFile()) {
        result->problems << QStringLiteral("%1: the photo file no longer exists").arg(sourceName);
        return;
    }
    const QString fileName =
        CExportNaming::outputFileName(*photo.record, photo.sourcePath, CExportFormats::extension(m_settings.format));
    const QString path = unclaimedPath(fileName);
    if (!mayWrite(path, result))
        return;

    QString error;
    const QImage picture = CRenderPipeline::renderFile(photo.record, photo.sourcePath, CRenderPipeline::FullRender, &error);
    if (picture.isNull()) {
        result->problems << QStringLiteral("%1: %2").arg(sourceName, error);
        return;
    }
    // Lossless formats keep their writer's own compression: a "quality" of 100 would store PNG uncompressed.
    const int quality = CExportFormats::hasQuality(m_settings.format) ? m_settings.quality : -1;
    if (!CExportFileWriter::write(picture, path, CExportFormats::writerFormat(m_settings.format), quality,
                                  photo.record->getDpiMode(), &error)) {
        result->problems << error;
        return;
    }
    m_written.insert(path);
    photo.record->setProcessedFilePath(path);
    result->writtenFiles << path;
}
