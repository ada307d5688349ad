/*
 * Ties the settings of watermarks and photos to the keys of an ini file, so that one table serves
 * both directions: each entry joins a key's text to a getter, a setter, the value for a missing
 * key and, for some numbers, a limit. The limits are constants shared by the tables, which are
 * built on first use and then handed out by reference. Edit settings come in groups, each with a
 * test for whether the photo has that edit. Three helpers stand beside the tables: one recognises
 * the group names of watermarks, and two put into words a size or font size that the editors could
 * not have set. They return text or a number and change neither the record nor the settings.
 */
#include "storage/CWatermarkProjectFormat.h"

#include <QCoreApplication>
#include <QSettings>

namespace {
// The editors' ranges. Numbers that only ride along in the file (gaps, sizes and the source ratio of a
// watermark, the crop and resize modes) have no editor and are stored as read. The resize sizes are read as
// held too: one outside the resize panel's range refuses the whole project (see resizeSizesRefusal), since
// pulling it to a bound would make up a size nobody chose (-5 read as 0 means "the photo's own width").
const CValueLimit placement = CValueLimit::choice(1, 9, CWatermarkFields::TopLeft);
// Choices number separate modes, so the nearest bound of a bad number would be just another
// unrelated mode. That is why a choice carries a third value, itself one of the allowed modes,
// besides its two bounds.
const CValueLimit layoutMode = CValueLimit::choice(0, 2, CWatermarkFields::ManualMode);
// Shared by the picture and the text watermark, which both keep this setting under the key
// WatermarkAplyMode.
const CValueLimit applyTo = CValueLimit::choice(0, 2, CWatermarkFields::AllPhotos);
// Symmetric about 0, because a watermark may be shifted left or up as well as right or down. It
// covers the two offsets only; the gaps are bound without a limit.
const CValueLimit offset = CValueLimit::range(-16777215, 16777215);
// A full turn of 360 is outside the range, since it looks the same as 0. The rotation of a
// watermark and the direction of a text shadow both use it.
const CValueLimit angle = CValueLimit::range(0, 359);
// Opacity in steps of a tenth, for whole watermarks and for frames: 5 is half. The opacities
// inside a text watermark use the 0 to 255 scale of alpha instead, where half is about 128, so the
// two limits can't be swapped.
const CValueLimit tenths = CValueLimit::range(0, 10);
const CValueLimit pictureGrowth = CValueLimit::range(0, 1000);
// Signed, with 0 in the middle as the value for a missing Brightness or Contrast key.
const CValueLimit adjustment = CValueLimit::range(-100, 100);
const CValueLimit alpha = CValueLimit::range(0, 255);
// Serves the background's radius and margin and the shadow's distance, so a wider range for one of
// them needs a limit of its own.
const CValueLimit smallDistance = CValueLimit::range(0, 99);
// The editor's font sizes (the size list offers the standard ones and takes a typed one within them).
const CValueLimit fontSize = CValueLimit::range(CTextWatermarkFields::MinFontSize, CTextWatermarkFields::MaxFontSize);
// What a text watermark without a font size key is drawn at.
constexpr int MissingFontSize = 24;
const CValueLimit lineAlignment = CValueLimit::choice(0, 2, 0);
// 23 stands for "no effect" here, in the missing-key value of EffectType and in the test of the
// Effect group. The three must stay equal, or a photo without an effect would be written or read
// as having one.
const CValueLimit effect = CValueLimit::choice(0, 23, 23);
const CValueLimit publishing = CValueLimit::choice(0, 9, 0);
const CValueLimit resolution = CValueLimit::choice(0, 4, 0);
// Common to the resize, crop and frame settings. RenameSetting is not held to it and is bound
// without a limit.
const CValueLimit scope = CValueLimit::choice(0, 2, 0);
// Handed to the two rectangle bindings of the crop, so it bounds the numbers that make up a
// rectangle, not a single setting.
const CValueLimit cropField = CValueLimit::range(0, 9999);
// The allowed fill modes begin at 4, so 0 to 3 are outside the range although they are valid in
// the other choices.
const CValueLimit frameFill = CValueLimit::choice(4, 7, 4);
const CValueLimit patternScale = CValueLimit::range(100, 300);
const CValueLimit frameSize = CValueLimit::range(10, 300);
const CValueLimit frameShape = CValueLimit::choice(0, 2, 0);
// One limit for the outer and the inner stroke. Its lower bound is 1 because a stroke is switched
// off by its own flag, not by a width of 0.
const CValueLimit strokeWidth = CValueLimit::range(1, 100);
// The upper bound of one hundred million fits a 32-bit int with room to count on from it.
const CValueLimit startNumber = CValueLimit::range(0, 100000000);

// Shortens the many yes/no entries of a text watermark, for which a missing key means false. The
// getter and setter types are fixed to CTextWatermarkFields, so it can't take a flag declared in
// another class.
template <class Record>
CIniBinding<Record> flag(const char *key, bool (CTextWatermarkFields::*getter)() const,
                         void (CTextWatermarkFields::*setter)(const bool &))
{
    // Record has to be named outright: the member pointers belong to the base class with the
    // fields, so deducing the type from them would give that class and not the watermark the list
    // is for.
    return bindIniKey<Record>(key, getter, setter, false);
}

// The keys every watermark has. QSettings writes the keys of a group in its own (alphabetical) order, so
// the order of the lists is no part of the file.
template <class W>
QList<CIniBinding<W>> placementKeys()
{
    using B = CWatermarkFields;
    // Built once for each watermark type, so an entry added here reaches pictures and texts alike.
    // The key texts are the file format: a changed spelling no longer finds the value in existing
    // projects, and the missing-key value is taken in its place. A key may appear only once among
    // these and the type's own entries, since two bindings with one key would share a single entry
    // in the file.
    return {
        bindIniKey<W>("Enabled", &B::isEnabled, &B::setEnabled, false),
        bindIniKey<W>("WatermarkID", &B::getWatermarkID, &B::setWatermarkID, QString()),
        bindIniKey<W>("Align", &B::getAlign, &B::setAlign, 0, placement),
        bindIniKey<W>("Mode", &B::getMode, &B::setMode, 0, layoutMode),
        bindIniKey<W>("XOffset", &B::getXOffset, &B::setXOffset, 0, offset),
        bindIniKey<W>("YOffset", &B::getYOffset, &B::setYOffset, 0, offset),
        bindIniKey<W>("XGap", &B::getXGap, &B::setXGap, 0),
        bindIniKey<W>("YGap", &B::getYGap, &B::setYGap, 0),
        bindIniKey<W>("RotateAngle", &B::getRotateAngle, &B::setRotateAngle, 0, angle),
        bindIniKey<W>("Opacity", &B::getOpacity, &B::setOpacity, 0, tenths),
        bindIniKey<W>("Width", &B::getWidth, &B::setWidth, 0),
        bindIniKey<W>("Height", &B::getHeight, &B::setHeight, 0),
        // Nothing draws from it; picture and text watermarks both carry it.
        bindIniKey<W>("EffectEnable", &B::isEffectEnable, &B::setEffectEnable, false),
    };
}
} // namespace

// Checks the four sizes one by one and returns a sentence about the first that is out of range, or
// an empty string when all fit. The record must still hold the numbers as the file gave them,
// which is why the resize sizes are bound without a limit. Each side is judged alone; the number
// of pixels that width and height make together is not looked at here.
QString CWatermarkProjectFormat::resizeSizesRefusal(const CImageInfoFields &record)
{
    // The order decides which size is named when several are wrong. QT_TRANSLATE_NOOP only marks
    // the names for the translation tools and leaves them in English; the table stores plain
    // literals and the lookup happens when a sentence is built.
    const struct {
        int value;
        const char *name;
    } sizes[] = {
        {record.getSourceWidth(), QT_TRANSLATE_NOOP("CWatermarkProjectFormat", "image width")},
        {record.getSourceHeight(), QT_TRANSLATE_NOOP("CWatermarkProjectFormat", "image height")},
        {record.getDestWidth(), QT_TRANSLATE_NOOP("CWatermarkProjectFormat", "destination width")},
        {record.getDestHeight(), QT_TRANSLATE_NOOP("CWatermarkProjectFormat", "destination height")},
    };
    // With a source width of 800, a source height of 600, a destination width of -5 and a
    // destination height of -7, the first two pass and the sentence names the destination width
    // with -5; the -7 is not reached.
    for (const auto &size : sizes) {
        // 0 passes because it is a real setting, the photo's own size, and LargestResizeSide
        // itself still passes.
        if (size.value < 0 || size.value > LargestResizeSide) {
            // The name is translated under the same context it was marked with above; with another
            // context the lookup would miss and leave the English words inside a translated
            // sentence.
            return QCoreApplication::translate("CWatermarkProjectFormat",
                                               "its resize %1 of %2 pixels is not a size the resize panel can set "
                                               "(0 to %3 pixels).")
                .arg(QCoreApplication::translate("CWatermarkProjectFormat", size.name))
                .arg(size.value)
                .arg(LargestResizeSide);
        }
    }
    // An empty string means "no objection", so a caller tests the result for emptiness before
    // refusing the project.
    return QString();
}

// Explains a font size that loading had to change, and returns an empty string when there is
// nothing to tell. The key is looked up relative to the current group, so the settings must
// already be inside the group of the text watermark in question.
QString CWatermarkProjectFormat::fontSizeNote(QSettings &settings)
{
    const QString key = QStringLiteral("FontSize");
    // A missing key is no fault of the file: the binding then supplies MissingFontSize, and no
    // note is due.
    if (!settings.contains(key))
        return QString();
    // toInt returns 0 on failure, so only this flag tells an unreadable value from a written 0.
    bool number = false;
    // The text is parsed strictly as a whole number. A size of "12.5" or "12pt" therefore fails
    // here and is reported, even if its leading digits look like a size in range.
    const int held = settings.value(key).toString().trimmed().toInt(&number);
    // Both bounds count as valid, so a size equal to the smallest or the largest one gives no
    // note.
    if (number && held >= CTextWatermarkFields::MinFontSize && held <= CTextWatermarkFields::MaxFontSize)
        return QString();
    // Read as the binding reads it, so the sentence names the size the watermark now has.
    const int read = fontSize.apply(CIniValue::convert(settings.value(key), MissingFontSize));
    // The sentence shows the value as the file holds it next to the size that came of it. The
    // quoted text is cut to 20 characters, so a very long value can't swamp the message.
    return QCoreApplication::translate("CWatermarkProjectFormat",
                                       "A text watermark's font size \"%1\" is not one the editor can set (%2 to "
                                       "%3 points); it is drawn at %4 points.")
        .arg(settings.value(key).toString().left(20))
        .arg(CTextWatermarkFields::MinFontSize)
        .arg(CTextWatermarkFields::MaxFontSize)
        .arg(read);
}

// Turns the group name of a watermark into its position, or gives -1 for any other name. "Item0"
// gives 0 and "Item12" gives 12. There is no upper bound here besides that of int, so a limit on
// the number of watermarks has to be applied elsewhere.
int CWatermarkProjectFormat::itemPosition(const QString &group)
{
    // The comparison is case-sensitive, so "item3" is not a watermark group.
    if (!group.startsWith(QLatin1String("Item")))
        return -1;
    // Stays false for a bare "Item" with no digits and for a number too large for int, such as
    // "Item3000000000"; both end up as -1.
    bool ok = false;
    const int position = group.mid(4).toInt(&ok);
    // Writing the number out again and comparing lets each position have just one name. "Item03"
    // and "Item+3" both parse as 3, but "3" differs from "03" and from "+3", so they give -1 and
    // can't stand for the same watermark as "Item3".
    return ok && position >= 0 && QString::number(position) == group.mid(4) ? position : -1;
}

// The table for picture watermarks: the shared placement entries followed by those only a picture
// has. Only the path of the picture file is bound, in WtrSrcFile, so a project does not carry the
// picture's pixels and depends on that file.
const QList<CIniBinding<CImageWatermark>> &CWatermarkProjectFormat::imageWatermarkKeys()
{
    using W = CImageWatermark;
    using I = CImageWatermarkFields;
    // Static, so the list is put together on the first call and the returned reference stays valid
    // until the program ends. The limits are passed in at that moment, which means the constants
    // above must be initialised by then; don't call this while another file's static objects are
    // being set up.
    static const QList<CIniBinding<W>> keys = placementKeys<W>() + QList<CIniBinding<W>>{
        bindIniKey<W>("EffectXScale", &I::getEffectXScale, &I::setEffectXScale, 0, pictureGrowth),
        bindIniKey<W>("EffectYScale", &I::getEffectYScale, &I::setEffectYScale, 0, pictureGrowth),
        bindIniKey<W>("Brightness", &I::getBrightness, &I::setBrightness, 0, adjustment),
        bindIniKey<W>("Contrast", &I::getContrast, &I::setContrast, 0, adjustment),
        bindIniKey<W>("WtrSrcFile", &I::getWatermarkSrcFile, &I::setWatermarkSrcFile, QString()),
        bindIniKey<W>("SrcRatio", &I::getSrcRatio, &I::setSrcRatio, 0),
        bindIniKey<W>("WatermarkAplyMode", &I::getWatermarkApplyMode, &I::setWatermarkApplyMode, 0, applyTo),
        // Brings the editor back to the picture category the watermark came from.
        bindIniKey<W>("CategoryIndex", &I::getCategoryIndex, &I::setCategoryIndex, 0),
    };
    return keys;
}

// The table for text watermarks. Besides the text and its look it keeps a flag for each token,
// because the text alone does not tell the editor which boxes were ticked. A new token flag needs
// an entry here, or it is lost when a project is saved and loaded.
const QList<CIniBinding<CTextWatermark>> &CWatermarkProjectFormat::textWatermarkKeys()
{
    using W = CTextWatermark;
    using T = CTextWatermarkFields;
    // QFont() takes the application's default font, and since the list is built once, the
    // missing-key value of FontName is the default at the first call. That call must come after
    // the application object exists. IsShadowEnabled is the only entry bound through
    // bindIniFlagAsNumber; keep that when editing the list, as the other flags use a different
    // binding.
    static const QList<CIniBinding<W>> keys = placementKeys<W>() + QList<CIniBinding<W>>{
        bindIniKey<W>("Text", &T::getText, &T::setText, QString()),
        bindIniKey<W>("FontName", &T::getFont, &T::setFont, QFont()),
        bindIniKey<W>("FontSize", &T::getFontSize, &T::setFontSize, MissingFontSize, fontSize),
        bindIniKey<W>("FontColor", &T::getFontColor, &T::setFontColor, QColor()),
        bindIniKey<W>("FontBold", &T::getFontBold, &T::setFontBold, false),
        bindIniKey<W>("FontItalic", &T::getFontItalic, &T::setFontItalic, false),
        bindIniKey<W>("FontUnderline", &T::getFontUnderline, &T::setFontUnderline, false),
        bindIniKey<W>("IsBackgroundEnabled", &T::getIsBackgroundEnabled, &T::setIsBackgroundEnabled, false),
        bindIniKey<W>("BackgroundRadius", &T::getBackgroundRadius, &T::setBackgroundRadius, 0, smallDistance),
        bindIniKey<W>("BackgroundOpacity", &T::getBackgroundOpacity, &T::setBackgroundOpacity, 0, alpha),
        bindIniKey<W>("BackgroundColor", &T::getBackgroundColor, &T::setBackgroundColor, QColor()),
        bindIniKey<W>("BackgroundMargin", &T::getBackgroundMargin, &T::setBackgroundMargin, 0, smallDistance),
        bindIniFlagAsNumber<W>("IsShadowEnabled", &T::getIsShadowEnabled, &T::setIsShadowEnabled, false),
        bindIniKey<W>("ShadowOpacity", &T::getShadowOpacity, &T::setShadowOpacity, 0, alpha),
        bindIniKey<W>("ShadowDistance", &T::getShadowDistance, &T::setShadowDistance, 0, smallDistance),
        bindIniKey<W>("ShadowAngle", &T::getShadowAngle, &T::setShadowAngle, 0, angle),
        bindIniKey<W>("ShadowColor", &T::getShadowColor, &T::setShadowColor, QColor()),
        bindIniKey<W>("IsEmbossedEnabled", &T::getIsEmbossedEnabled, &T::setIsEmbossedEnabled, false),
        bindIniKey<W>("IsOutlineEnabled", &T::getIsOutlineEnabled, &T::setIsOutlineEnabled, false),
        bindIniKey<W>("IsEngraveEnabled", &T::getIsEngraveEnabled, &T::setIsEngraveEnabled, false),
        bindIniKey<W>("IsTranslucentEnabled", &T::getIsTranslucentEnabled, &T::setIsTranslucentEnabled, false),
        bindIniKey<W>("TranslucentOpcity", &T::getTranslucentOpacity, &T::setTranslucentOpacity, 0, alpha),
        bindIniKey<W>("WatermarkAplyMode", &T::getWatermarkApplyMode, &T::setWatermarkApplyMode, 0, applyTo),
        // The line alignment and the ticked tokens, so a loaded watermark looks and edits as it was saved.
        bindIniKey<W>("TextAlignment", &T::getTextAlignment, &T::setTextAlignment, 0, lineAlignment),
        flag<W>("OriNameExt", &T::getOriNameExt, &T::setOriNameExt),
        flag<W>("OriName", &T::getOriName, &T::setOriName),
        flag<W>("ProNameExt", &T::getProNameExt, &T::setProNameExt),
        flag<W>("ProName", &T::getProName, &T::setProName),
        flag<W>("Circle", &T::getCircle, &T::setCircle),
        flag<W>("CircledR", &T::getCircledR, &T::setCircledR),
        flag<W>("TMSymbol", &T::getTMSymbol, &T::setTMSymbol),
        flag<W>("OriWidthHeight", &T::getOriWidthHeight, &T::setOriWidthHeight),
        flag<W>("OriWidth", &T::getOriWidth, &T::setOriWidth),
        flag<W>("OriHeight", &T::getOriHeight, &T::setOriHeight),
        flag<W>("ProWidthHeight", &T::getProWidthHeight, &T::setProWidthHeight),
        flag<W>("ProWidth", &T::getProWidth, &T::setProWidth),
        flag<W>("ProHeight", &T::getProHeight, &T::setProHeight),
        flag<W>("ExposureMode", &T::getExposureMode, &T::setExposureMode),
        flag<W>("ExposureProgram", &T::getExposureProgram, &T::setExposureProgram),
        flag<W>("ExposureTime", &T::getExposureTime, &T::setExposureTime),
        flag<W>("Flash", &T::getFlash, &T::setFlash),
        flag<W>("FNumber", &T::getFNumber, &T::setFNumber),
        flag<W>("FocalLength", &T::getFocalLength, &T::setFocalLength),
        flag<W>("ImageDescription", &T::getImageDescription, &T::setImageDescription),
        flag<W>("ISOSpeedRating", &T::getISOSpeedRating, &T::setISOSpeedRating),
        flag<W>("CameraModel", &T::getCameraModel, &T::setCameraModel),
        flag<W>("CurYYMMDD", &T::getCurYYMMDD, &T::setCurYYMMDD),
        flag<W>("CurDDMMYY", &T::getCurDDMMYY, &T::setCurDDMMYY),
        flag<W>("CurSysTime", &T::getCurSysTime, &T::setCurSysTime),
        flag<W>("EXIFYYMMDD", &T::getEXIFYYMMDD, &T::setEXIFYYMMDD),
        flag<W>("EXIFDDMMYY", &T::getEXIFDDMMYY, &T::setEXIFDDMMYY),
        flag<W>("EXIFTime", &T::getEXIFTime, &T::setEXIFTime),
    };
    return keys;
}

// The edits stored in the photo's own record, one group each. Besides its entries, a group has its
// name in the file, a test on the photo, and the key that marks the edit as present.
const QList<CWatermarkProjectFormat::EditGroup<CImageInfo>> &CWatermarkProjectFormat::photoEditGroups()
{
    using P = CImageInfoFields;
    // In Resize, Crop and Frame the marker key is also one of the group's entries, and the test
    // reads the same flag. The text therefore stands twice in each group and both must match: if
    // only the entry were renamed, the marker would name a key that is not written, and the group
    // would look absent on loading.
    static const QList<EditGroup<CImageInfo>> groups = {
        {QStringLiteral("Effect"),
         [](const CImageInfo &info) { return info.getEffectType() != 23; },
         QString(), // read in any case: a project without the group means "no effect"
         {bindIniKey<CImageInfo>("EffectType", &P::getEffectType, &P::setEffectType, 23, effect)}},
        {QStringLiteral("Resize"),
         [](const CImageInfo &info) { return info.getIsResizeApplied(); },
         QStringLiteral("IsResizeApplied"),
         {
             bindIniKey<CImageInfo>("SourceWidth", &P::getSourceWidth, &P::setSourceWidth, 0),
             bindIniKey<CImageInfo>("SourceHeight", &P::getSourceHeight, &P::setSourceHeight, 0),
             bindIniKey<CImageInfo>("DestWidth", &P::getDestWidth, &P::setDestWidth, 0),
             bindIniKey<CImageInfo>("DestHeight", &P::getDestHeight, &P::setDestHeight, 0),
             bindIniKey<CImageInfo>("ResizeMode", &P::getResizeMode, &P::setResizeMode, 0),
             bindIniKey<CImageInfo>("PublishingMode", &P::getPublishingMode, &P::setPublishingMode, 0, publishing),
             bindIniKey<CImageInfo>("ResizeSetting", &P::getResizeSetting, &P::setResizeSetting, 0, scope),
             // The output resolution chosen with the resize belongs to it.
             bindIniKey<CImageInfo>("DpiMode", &P::getDpiMode, &P::setDpiMode, 0, resolution),
             bindIniKey<CImageInfo>("IsResizeApplied", &P::getIsResizeApplied, &P::setIsResizeApplied, false),
         }},
        {QStringLiteral("Crop"),
         [](const CImageInfo &info) { return info.getIsImageCropped(); },
         QStringLiteral("IsImageCropped"),
         {
             bindIniKey<CImageInfo>("CropMode", &P::getCropMode, &P::setCropMode, 0),
             bindIniKey<CImageInfo>("CropSetting", &P::getCropSetting, &P::setCropSetting, 0, scope),
             bindIniKey<CImageInfo>("PreviewImageRect", &P::getPreviewImageRect, &P::setPreviewImageRect, QRect(),
                                    cropField),
             bindIniKey<CImageInfo>("CropRect", &P::getCropRect, &P::setCropRect, QRect(), cropField),
             bindIniKey<CImageInfo>("IsImageCropped", &P::getIsImageCropped, &P::setIsImageCropped, false),
         }},
        {QStringLiteral("Frame"),
         [](const CImageInfo &info) { return info.getFrameSettingChanged(); },
         QStringLiteral("FrameSettingChanged"),
         {
             bindIniKey<CImageInfo>("FrameMode", &P::getFrameMode, &P::setFrameMode, 0, frameFill),
             bindIniKey<CImageInfo>("FrameColor", &P::getFrameColor, &P::setFrameColor, QColor()),
             bindIniKey<CImageInfo>("PScaleRatio", &P::getPScaleRatio, &P::setPScaleRatio, 0, patternScale),
             bindIniKey<CImageInfo>("FrameSize", &P::getFrameSize, &P::setFrameSize, 0, frameSize),
             bindIniKey<CImageInfo>("FrameOpacity", &P::getFrameOpacity, &P::setFrameOpacity, 0, tenths),
             bindIniKey<CImageInfo>("ShapeType", &P::getShapeType, &P::setShapeType, 0, frameShape),
             bindIniKey<CImageInfo>("OuterStroke", &P::getOuterStroke, &P::setOuterStroke, false),
             bindIniKey<CImageInfo>("OuterStrokeWidth", &P::getOuterStrokeWidth, &P::setOuterStrokeWidth, 0,
                                    strokeWidth),
             bindIniKey<CImageInfo>("OuterStrokeColor", &P::getOuterStrokeColor, &P::setOuterStrokeColor, QColor()),
             bindIniKey<CImageInfo>("InnerStroke", &P::getInnerStroke, &P::setInnerStroke, false),
             bindIniKey<CImageInfo>("InnerStrokeWidth", &P::getInnerStrokeWidth, &P::setInnerStrokeWidth, 0,
                                    strokeWidth),
             bindIniKey<CImageInfo>("InnerStrokeColor", &P::getInnerStrokeColor, &P::setInnerStrokeColor, QColor()),
             bindIniKey<CImageInfo>("FrameSetting", &P::getFrameSetting, &P::setFrameSetting, 0, scope),
             bindIniKey<CImageInfo>("PatternImagePath", &P::getPatternImagePath, &P::setPatternImagePath, QString()),
             bindIniKey<CImageInfo>("FrameSettingChanged", &P::getFrameSettingChanged, &P::setFrameSettingChanged,
                                    false),
         }},
    };
    return groups;
}

// Stands apart from the photo's groups because its entries work on CImageRenameInfo, and a list
// can hold groups of one record type only. Otherwise it has the same make-up, with RenameApplied
// as both marker and entry.
const CWatermarkProjectFormat::EditGroup<CImageRenameInfo> &CWatermarkProjectFormat::renameGroup()
{
    using R = CImageRenameInfo;
    using F = CImageRenameInfoFields;
    // Of the numbers, only NumberToStart has a limit; RenameSetting is taken as read. A missing
    // flag reads as false, so a name part or separator the file does not mention stays switched
    // off. Key spellings such as SeperatedByUnderScore belong to the file format and have to stay
    // as they are.
    static const EditGroup<R> group = {
        QStringLiteral("Rename"),
        [](const R &rename) { return rename.getRenameApplied(); },
        QStringLiteral("RenameApplied"),
        {
            bindIniKey<R>("RenameApplied", &F::getRenameApplied, &F::setRenameApplied, false),
            bindIniKey<R>("SrcName", &F::getSrcName, &F::setSrcName, QString()),
            bindIniKey<R>("RenameByNumber", &F::getRenameByNumber, &F::setRenameByNumber, false),
            bindIniKey<R>("NumberToStart", &F::getNumberToStart, &F::setNumberToStart, 0, startNumber),
            bindIniKey<R>("RenameSetting", &F::getRenameSetting, &F::setRenameSetting, 0),
            bindIniKey<R>("UpperCase", &F::getUpperCase, &F::setUpperCase, false),
            bindIniKey<R>("LowerCase", &F::getLowerCase, &F::setLowerCase, false),
            bindIniKey<R>("SeperatedByUnderScore", &F::getSeperatedByUnderScore, &F::setSeperatedByUnderScore, false),
            bindIniKey<R>("SeperatedByHyphen", &F::getSeperatedByHyphen, &F::setSeperatedByHyphen, false),
            bindIniKey<R>("SourceName", &F::getSourceName, &F::setSourceName, false),
            bindIniKey<R>("SourceSize", &F::getSourceSize, &F::setSourceSize, false),
            bindIniKey<R>("ProcessedImageSize", &F::getProcessedImageSize, &F::setProcessedImageSize, false),
            bindIniKey<R>("CurrentDate", &F::getCurrentDate, &F::setCurrentDate, false),
            bindIniKey<R>("CompleteEXIFDate", &F::getCompleteEXIFDate, &F::setCompleteEXIFDate, false),
            bindIniKey<R>("EXIFYear", &F::getEXIFYear, &F::setEXIFYear, false),
            bindIniKey<R>("EXIFMonth", &F::getEXIFMonth, &F::setEXIFMonth, false),
            bindIniKey<R>("EXIFDay", &F::getEXIFDay, &F::setEXIFDay, false),
            bindIniKey<R>("CompleteEXIFTime", &F::getCompleteEXIFTime, &F::setCompleteEXIFTime, false),
            bindIniKey<R>("EXIFHour", &F::getEXIFHour, &F::setEXIFHour, false),
            bindIniKey<R>("EXIFMinute", &F::getEXIFMinute, &F::setEXIFMinute, false),
            bindIniKey<R>("EXIFSecond", &F::getEXIFSecond, &F::setEXIFSecond, false),
            bindIniKey<R>("RenamedFileName", &F::getRenamedFileName, &F::setRenamedFileName, QString()),
        },
    };
    return group;
}
