#pragma once

#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "model/EditSettingTypes.h"
#include "storage/CIniBinding.h"

#include <QList>
#include <QString>

#include <functional>

// The groups and keys of a watermark project file, each tied to its record field, and the range every
// number read back is kept in (the ranges of the editors that set them).
class CWatermarkProjectFormat
{
public:
    // A group of the photo record's edits: written only when the record has that edit, read only when the
    // group says it was written (its flag key is true); a group without a flag key is read in any case.
    template <class Record>
    struct EditGroup
    {
        QString name;
        std::function<bool(const Record &)> isPresent;
        QString flagKey;
        QList<CIniBinding<Record>> keys;
    };

    static const QList<CIniBinding<CImageWatermark>> &imageWatermarkKeys();
    static const QList<CIniBinding<CTextWatermark>> &textWatermarkKeys();
    // "Effect", "Resize", "Crop" and "Frame", in that order.
    static const QList<EditGroup<CImageInfo>> &photoEditGroups();
    static const EditGroup<CImageRenameInfo> &renameGroup();

    static QString countGroup() { return QStringLiteral("Count"); }
    static QString countKey() { return QStringLiteral("Value"); }
    static QString typeKey() { return QStringLiteral("Type"); }
    static QString watermarkIdKey() { return QStringLiteral("WatermarkID"); }
    static QString itemGroup(int position) { return QString::asprintf("Item%d", position); }
    // The position of an "Item" group, or -1 for any other group name.
    static int itemPosition(const QString &group);

    enum WatermarkType { ImageType = 0, TextType = 1 };

    // Empty when the record's resize sizes (image and destination width and height) are all sizes the
    // resize panel can set; else the sentence naming the first that is not, with the value it holds.
    static QString resizeSizesRefusal(const CImageInfoFields &record);
    // Empty when the text watermark group the settings stand in holds a font size the editor can set (or
    // none); else the sentence naming the size it holds and the one it is read as.
    static QString fontSizeNote(QSettings &settings);
};
