#include "storage/CWatermarkProjectFiles.h"

#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "render/CPixelLimit.h"
#include "storage/CDataFolder.h"
#include "storage/CIniValue.h"
#include "storage/CIniWorkingCopy.h"
#include "storage/CWatermarkProjectFormat.h"

#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {
using Format = CWatermarkProjectFormat;

// What a failed step on the file says to the user. The saved-watermark store is written by the same steps
// as a project but is named for what it is.
enum class FileKind { Project, SavedWatermarks };

QString failureText(CIniWorkingCopy::Status status, const QString &path, const QString &detail)
{
    const FileKind kind = QFileInfo(path).absoluteFilePath() == QFileInfo(CDataFolder::getWatermarkSettingsFilePath()).absoluteFilePath()
        ? FileKind::SavedWatermarks : FileKind::Project;
    const QString file = kind == FileKind::Project ? QStringLiteral("The watermark project file \"%1\"").arg(path)
                                                   : QStringLiteral("The saved-watermark store \"%1\"").arg(path);
    switch (status) {
    case CIniWorkingCopy::Missing:
        return QStringLiteral("%1 does not exist.").arg(file);
    case CIniWorkingCopy::Unreadable:
        return QStringLiteral("%1 cannot be opened: %2.").arg(file, detail);
    case CIniWorkingCopy::NotText:
        return kind == FileKind::Project ? QStringLiteral("\"%1\" is not a watermark project file.").arg(path)
                                         : QStringLiteral("%1 is not a settings file.").arg(file);
    case CIniWorkingCopy::Damaged:
        return QStringLiteral("%1 is damaged and cannot be read.").arg(file);
    case CIniWorkingCopy::WriteFailed:
        return QStringLiteral("%1 cannot be written: %2.").arg(file, detail);
    case CIniWorkingCopy::Done:
        break;
    }
    return QString();
}

template <class Record>
void writeKeys(const QList<CIniBinding<Record>> &keys, const Record &record, QSettings &settings)
{
    for (const CIniBinding<Record> &key : keys)
        key.write(record, settings);
}

template <class Record>
void readKeys(const QList<CIniBinding<Record>> &keys, QSettings &settings, Record &record)
{
    for (const CIniBinding<Record> &key : keys)
        key.read(settings, record);
}

template <class Record>
void writeEditGroup(const Format::EditGroup<Record> &group, const Record &record, QSettings &settings)
{
    if (!group.isPresent(record))
        return;
    settings.beginGroup(group.name);
    writeKeys(group.keys, record, settings);
    settings.endGroup();
}

template <class Record>
void readEditGroup(const Format::EditGroup<Record> &group, QSettings &settings, Record &record)
{
    settings.beginGroup(group.name);
    if (group.flagKey.isEmpty() || CIniValue::convert(settings.value(group.flagKey), false))
        readKeys(group.keys, settings, record);
    settings.endGroup();
}

void writeWatermark(const CWatermark *watermark, QSettings &settings)
{
    if (!watermark)
        return;
    // The kind flags are the type tag; a watermark claiming a kind it is not leaves its group empty.
    if (watermark->isImageWatermark()) {
        if (const auto *image = dynamic_cast<const CImageWatermark *>(watermark)) {
            settings.setValue(Format::typeKey(), int(Format::ImageType));
            writeKeys(Format::imageWatermarkKeys(), *image, settings);
        }
    } else if (watermark->isTextWatermark()) {
        if (const auto *text = dynamic_cast<const CTextWatermark *>(watermark)) {
            settings.setValue(Format::typeKey(), int(Format::TextType));
            writeKeys(Format::textWatermarkKeys(), *text, settings);
        }
    }
}

template <class Kind>
CWatermarkPtr makeWatermark(const QList<CIniBinding<Kind>> &keys, QSettings &settings)
{
    auto watermark = QSharedPointer<Kind>::create();
    readKeys(keys, settings, *watermark);
    return watermark;
}

CWatermarkPtr readWatermark(QSettings &settings)
{
    CWatermarkPtr made;
    switch (CIniValue::convert(settings.value(Format::typeKey()), -1)) {
    case Format::ImageType:
        made = makeWatermark(Format::imageWatermarkKeys(), settings);
        made->setImageWatermark(true);
        break;
    case Format::TextType:
        made = makeWatermark(Format::textWatermarkKeys(), settings);
        made->setTextWatermark(true);
        break;
    default:
        return CWatermarkPtr();
    }
    // Watermarks are told apart by their id alone; one without an id would pass for every other such one.
    if (made->getWatermarkID().isEmpty())
        made->setWatermarkID(QUuid::createUuid().toString());
    return made;
}

// The positions of the "Item" groups to read, in order: those the file holds below "Count". Removing a saved
// watermark leaves gaps, and neither a damaged count nor a group named "Item2000000000" may send the reader
// through billions of empty groups: only the groups that are there are visited.
QList<int> itemsToRead(QSettings &settings, int count)
{
    QList<int> positions;
    for (const QString &group : settings.childGroups()) {
        const int position = Format::itemPosition(group);
        if (position >= 0 && position < count)
            positions.append(position);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}
} // namespace

CStorageResult CWatermarkProjectFiles::saveWatermarkProjectFile(const QString &filePath, const CImageInfo *imageInfo)
{
    if (!imageInfo)
        return CStorageResult::failure(QStringLiteral("There is no photo to save a watermark project of."));
    if (!canSave(imageInfo))
        return CStorageResult::failure(
            QStringLiteral("The photo has no watermarks, so no watermark project file was written."));
    const QList<CWatermarkPtr> watermarks = imageInfo->getWatermarks();

    QString detail;
    const CIniWorkingCopy::Status status = CIniWorkingCopy::replace(
        filePath,
        [&](QSettings &settings) {
            settings.beginGroup(Format::countGroup());
            settings.setValue(Format::countKey(), int(watermarks.size()));
            settings.endGroup();
            for (int position = 0; position < watermarks.size(); ++position) {
                settings.beginGroup(Format::itemGroup(position));
                writeWatermark(watermarks.at(position).data(), settings);
                settings.endGroup();
            }
            for (const Format::EditGroup<CImageInfo> &group : Format::photoEditGroups())
                writeEditGroup(group, *imageInfo, settings);
            writeEditGroup(Format::renameGroup(), *imageInfo->getRenameInfo(), settings);
        },
        &detail);
    if (status != CIniWorkingCopy::Done)
        return CStorageResult::failure(failureText(status, filePath, detail));
    return CStorageResult::success();
}

bool CWatermarkProjectFiles::canSave(const CImageInfo *imageInfo)
{
    return imageInfo && !imageInfo->getWatermarks().isEmpty();
}

CStorageResult CWatermarkProjectFiles::loadWatermarkProjectFile(const QString &filePath, CImageInfo *imageInfo,
                                                                QList<CWatermarkPtr> &loadedWatermarks)
{
    if (!imageInfo)
        return CStorageResult::failure(QStringLiteral("There is no photo to load the watermark project onto."));

    // Everything is read into a copy of the photo and a list of its own first, so the photo and the
    // caller's list change only once the whole file has been understood.
    const std::unique_ptr<CImageInfo> staged = imageInfo->clone();
    QList<CWatermarkPtr> found;
    bool isProject = false;
    qsizetype itemCount = 0;
    QStringList notes;
    QString detail;
    const CIniWorkingCopy::Status status = CIniWorkingCopy::read(
        filePath,
        [&](QSettings &settings) {
            settings.beginGroup(Format::countGroup());
            const int count = CIniValue::convert(settings.value(Format::countKey()), -1);
            settings.endGroup();
            // Every project starts with its watermark count; any other INI file is something else.
            isProject = count >= 0;
            if (!isProject)
                return;
            const QList<int> positions = itemsToRead(settings, count);
            itemCount = positions.size();
            if (itemCount > MaxWatermarks)
                return;
            QSet<QString> seenIds;
            for (const int position : positions) {
                settings.beginGroup(Format::itemGroup(position));
                const CWatermarkPtr watermark = readWatermark(settings);
                if (watermark && watermark->isTextWatermark()) {
                    const QString note = Format::fontSizeNote(settings);
                    if (!note.isEmpty())
                        notes << note;
                }
                settings.endGroup();
                if (!watermark || isWatermarkAlreadyAdded(watermark.data(), imageInfo)
                    || seenIds.contains(watermark->getWatermarkID()))
                    continue;
                seenIds.insert(watermark->getWatermarkID());
                found.append(watermark);
            }
            for (const Format::EditGroup<CImageInfo> &group : Format::photoEditGroups())
                readEditGroup(group, settings, *staged);
            readEditGroup(Format::renameGroup(), settings, *staged->getRenameInfo());
        },
        &detail);
    if (status != CIniWorkingCopy::Done)
        return CStorageResult::failure(failureText(status, filePath, detail));
    if (!isProject)
        return CStorageResult::failure(failureText(CIniWorkingCopy::NotText, filePath, QString()));
    // Every watermark is drawn on every render of every photo holding it; a project past the bound is no look
    // a photographer made, and would only make each preview and export crawl.
    if (itemCount > MaxWatermarks)
        return CStorageResult::failure(
            QStringLiteral("\"%1\" was not loaded: it holds %2 watermarks, and a project may hold at most %3.")
                .arg(filePath)
                .arg(itemCount)
                .arg(MaxWatermarks));
    // A size no panel could have set is refused as it stands in the file, and so is one the renderer cannot
    // make, which would only fail later, in the middle of a preview or an export.
    QString refusal = Format::resizeSizesRefusal(*staged);
    if (refusal.isEmpty())
        CPixelLimit::allowsRecord(*staged, &refusal);
    if (!refusal.isEmpty())
        return CStorageResult::failure(QStringLiteral("\"%1\" was not loaded: %2").arg(filePath, refusal));

    imageInfo->copyFrom(*staged);
    loadedWatermarks.append(found);
    if (!notes.isEmpty())
        return CStorageResult::success(QStringLiteral("\"%1\" was loaded. %2").arg(filePath, notes.join(QLatin1Char(' '))));
    return CStorageResult::success();
}

bool CWatermarkProjectFiles::isWatermarkAlreadyAdded(const CWatermark *watermark, const CImageInfo *imageInfo)
{
    if (!watermark || !imageInfo)
        return false;
    const QString id = watermark->getWatermarkID();
    for (const CWatermarkPtr &held : imageInfo->getWatermarks()) {
        if (held && (held->isImageWatermark() || held->isTextWatermark()) && held->getWatermarkID() == id)
            return true;
    }
    return false;
}

CStorageResult CWatermarkProjectFiles::removeSavedWatermark(const QString &watermarkId)
{
    if (watermarkId.isEmpty())
        return CStorageResult::success();
    const QString path = CDataFolder::getWatermarkSettingsFilePath();
    QString detail;
    const CIniWorkingCopy::Status status = CIniWorkingCopy::edit(
        path,
        [&](QSettings &settings) {
            for (const QString &group : settings.childGroups()) {
                if (Format::itemPosition(group) < 0)
                    continue;
                settings.beginGroup(group);
                const bool matches = settings.value(Format::watermarkIdKey()).toString() == watermarkId;
                settings.endGroup();
                if (matches) {
                    settings.remove(group);
                    return true;
                }
            }
            return false;
        },
        &detail);
    // No store yet means nothing was saved that could be removed.
    if (status != CIniWorkingCopy::Done && status != CIniWorkingCopy::Missing)
        return CStorageResult::failure(failureText(status, path, detail));
    return CStorageResult::success();
}
