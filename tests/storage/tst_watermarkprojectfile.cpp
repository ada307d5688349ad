/*
 * Saves photos with watermarks and edits as project files, loads them again and compares every
 * listed field, and feeds the reader hand-written files that are out of range, damaged or foreign.
 * The fill helpers take their values from one DistinctValues counter, the fieldsOf helpers turn
 * the objects into name and value lists, and differences() names the entries that do not match. A
 * field added to the format therefore needs a place in both a fill helper and a list helper to be
 * covered. Each test works in a fresh temporary folder made by init(), apart from the
 * saved-watermark store, which has its own fixed path.
 */
#include "library/CUtils.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "storage/CDataFolder.h"
#include "storage/CIniValue.h"
#include "storage/CWatermarkProjectFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
using Field = QPair<QString, QVariant>;
using Fields = QList<Field>;

// Hands out a different value for each field asked for, so a value that lands in another field's key shows.
// Flags take the bits of their running number under the pattern: over the patterns 0 to 4 every flag is
// both set and clear, and any two flags differ at least once.
class DistinctValues
{
public:
    // The pattern both shifts the numbers and picks the bit that flag() reads, so it must stay
    // small and not negative.
    explicit DistinctValues(int pattern) : m_pattern(pattern) {}

    // Both ends are included. With pattern 2 the first call number(1, 9) has a span of 9, and (1 *
    // 37 + 2 * 11) % 9 is 59 % 9 = 5, which gives 6. A span of 37 would give the same value on
    // every call within a pattern, because the running number is multiplied by 37.
    int number(int lowest, int highest)
    {
        const int span = highest - lowest + 1;
        return lowest + (m_next++ * 37 + m_pattern * 11) % span;
    }
    // Running number 6 is binary 110, so the flag is clear under pattern 0, set under patterns 1
    // and 2, and clear again under 3 and 4.
    bool flag() { return ((m_next++ >> m_pattern) & 1) != 0; }
    // C++ leaves the order in which the four arguments are evaluated open, so which channel gets
    // which number can differ between compilers. That is harmless here, because the colour is
    // compared with itself after the round trip and not with a fixed value. Alpha starts at 1, so
    // no colour is fully transparent.
    QColor colour() { return QColor(number(0, 255), number(0, 255), number(0, 255), number(1, 255)); }
    QString text(const char *stem)
    {
        // The comma, the quotes and the characters outside Latin-1 are there because an INI writer
        // has to quote or escape them; an unquoted comma would split the value into a list. The
        // second arg() searches the result of the first, so a stem must not hold a place marker
        // such as %2.
        return QStringLiteral("%1, #%2 \"quoted\" @ \u00e9\u2713").arg(QLatin1String(stem)).arg(m_next++);
    }

private:
    int m_pattern;
    // Shared by number(), flag() and text(), and moved on by four for each colour. Adding a call
    // in the middle of a fill helper therefore changes the values of all the fields after it,
    // which is fine as long as no test expects a fixed value from here.
    int m_next = 1;
};

// Sets the fields both kinds of watermark share. The ranges must stay inside those the reader
// accepts: a value it pulls back, such as an opacity of 11 that is read as 10, would show up as a
// failed round trip. The kind flags and the id are left to the callers.
void fillPlacement(CWatermark &watermark, DistinctValues &values)
{
    watermark.setAlign(values.number(1, 9));
    watermark.setMode(values.number(0, 2));
    watermark.setXOffset(values.number(-5000, 5000));
    watermark.setYOffset(values.number(-5000, 5000));
    watermark.setXGap(values.number(0, 500));
    watermark.setYGap(values.number(0, 500));
    watermark.setRotateAngle(values.number(0, 359));
    watermark.setOpacity(values.number(0, 10));
    watermark.setWidth(values.number(1, 4000));
    watermark.setHeight(values.number(1, 4000));
    watermark.setEffectEnable(values.flag());
    watermark.setEnabled(values.flag());
}

QSharedPointer<CImageWatermark> imageWatermark(DistinctValues &values)
{
    auto watermark = QSharedPointer<CImageWatermark>::create();
    // The class alone does not settle the kind for these tests: the flag is set by hand and
    // compared as "image kind", so a loader that builds the right class but forgets the flag
    // fails.
    watermark->setImageWatermark(true);
    fillPlacement(*watermark, values);
    // The path has spaces and a comma, which must come back as one string and not as a list of
    // two. The file need not exist, since the tests compare the path alone.
    watermark->setWatermarkSrcFile(QStringLiteral("/pictures/My Pictures/logo, big.png"));
    watermark->setSrcRatio(values.number(1, 400));
    watermark->setEffectXScale(values.number(0, 1000));
    watermark->setEffectYScale(values.number(0, 1000));
    watermark->setContrast(values.number(-100, 100));
    watermark->setBrightness(values.number(-100, 100));
    watermark->setCategoryIndex(values.number(0, 9));
    watermark->setWatermarkApplyMode(values.number(0, 2));
    return watermark;
}

// Builds a text watermark with each field drawn separately, so that related settings cannot stand
// in for one another, such as the opacities of shadow, background and translucency.
QSharedPointer<CTextWatermark> textWatermark(DistinctValues &values)
{
    auto watermark = QSharedPointer<CTextWatermark>::create();
    watermark->setTextWatermark(true);
    fillPlacement(*watermark, values);
    watermark->setIsShadowEnabled(values.flag());
    watermark->setShadowOpacity(values.number(0, 255));
    watermark->setShadowDistance(values.number(0, 99));
    watermark->setShadowAngle(values.number(0, 359));
    watermark->setIsBackgroundEnabled(values.flag());
    watermark->setBackgroundRadius(values.number(0, 99));
    watermark->setBackgroundOpacity(values.number(0, 255));
    watermark->setBackgroundMargin(values.number(0, 99));
    watermark->setBackgroundColor(values.colour());
    // The font has its own size and italic switch beside the watermark's FontSize and FontItalic,
    // and they are drawn separately so that a mix-up shows. DemiBold lies between normal and bold,
    // so a font reduced to a bold flag would come back different. The family need not be
    // installed, as QFont keeps the name it was asked for.
    QFont font(QStringLiteral("Liberation Serif"), values.number(6, 72));
    font.setItalic(values.flag());
    font.setWeight(QFont::DemiBold);
    watermark->setFont(font);
    watermark->setFontColor(values.colour());
    watermark->setFontSize(values.number(6, 200));
    watermark->setTextAlignment(values.number(0, 2));
    // The line break inside the value must be escaped in the file; written raw it would end the
    // value after "Line one".
    watermark->setText(values.text("Line one\nline two") + QStringLiteral(" #F1 #E5"));
    watermark->setFontBold(values.flag());
    watermark->setFontItalic(values.flag());
    watermark->setFontUnderline(values.flag());
    watermark->setIsTranslucentEnabled(values.flag());
    watermark->setTranslucentOpacity(values.number(0, 255));
    watermark->setIsEmbossedEnabled(values.flag());
    watermark->setIsOutlineEnabled(values.flag());
    watermark->setIsEngraveEnabled(values.flag());
    // The 28 switches take consecutive running numbers. As 28 is less than 32, any two of those
    // numbers differ in at least one of their lowest five bits, so one of the patterns 0 to 4
    // gives the two switches different values. That is how two swapped keys are found. All setters
    // must have the same signature, or the braced list does not compile.
    for (const auto &setter : {&CTextWatermark::setOriNameExt, &CTextWatermark::setOriName,
                               &CTextWatermark::setProNameExt, &CTextWatermark::setProName, &CTextWatermark::setCircle,
                               &CTextWatermark::setCircledR, &CTextWatermark::setTMSymbol,
                               &CTextWatermark::setOriWidthHeight, &CTextWatermark::setOriWidth,
                               &CTextWatermark::setOriHeight, &CTextWatermark::setProWidthHeight,
                               &CTextWatermark::setProWidth, &CTextWatermark::setProHeight,
                               &CTextWatermark::setExposureMode, &CTextWatermark::setExposureProgram,
                               &CTextWatermark::setExposureTime, &CTextWatermark::setFlash,
                               &CTextWatermark::setFNumber, &CTextWatermark::setFocalLength,
                               &CTextWatermark::setImageDescription, &CTextWatermark::setISOSpeedRating,
                               &CTextWatermark::setCameraModel, &CTextWatermark::setCurYYMMDD,
                               &CTextWatermark::setCurDDMMYY, &CTextWatermark::setCurSysTime,
                               &CTextWatermark::setEXIFYYMMDD, &CTextWatermark::setEXIFDDMMYY,
                               &CTextWatermark::setEXIFTime})
        ((*watermark).*setter)(values.flag());
    watermark->setWatermarkApplyMode(values.number(0, 2));
    watermark->setShadowColor(values.colour());
    return watermark;
}

// Every edit the project carries, on (effect, resize, crop, frame, rename applied).
void fillEdits(CImageInfo &info, DistinctValues &values)
{
    // Stops at 22 because 23 stands for "no effect", as readerSkipsUnknownItemsAndHeldWatermarks
    // checks. savingReplacesAnEarlierProjectWhole counts on an Effect group being written for
    // these values.
    info.setEffectType(values.number(0, 22));
    info.setSourceWidth(values.number(1, 9000));
    info.setSourceHeight(values.number(1, 9000));
    info.setDestWidth(values.number(1, 9000));
    info.setDestHeight(values.number(1, 9000));
    info.setResizeMode(values.number(0, 5));
    info.setPublishingMode(values.number(0, 9));
    info.setResizeSetting(values.number(0, 2));
    info.setDpiMode(values.number(1, 4));
    // This switch, like the cropped, frame-changed and rename-applied ones below, makes the saver
    // write the group it belongs to. Without it the values above would not reach the file and the
    // comparison after loading would fail.
    info.setIsResizeApplied(true);
    info.setCropMode(values.number(0, 5));
    info.setCropSetting(values.number(0, 2));
    info.setPreviewImageRect(QRect(0, 0, values.number(100, 900), values.number(100, 900)));
    info.setCropRect(QRect(values.number(0, 99), values.number(0, 99), values.number(1, 500), values.number(1, 500)));
    info.setIsImageCropped(true);
    // The accepted modes are not a run of numbers, so a value is picked from a list by index. A
    // mode the reader does not know falls back to 4, as the row with 42 shows.
    info.setFrameMode(QList<int>{4, 5, 7}.at(values.number(0, 2)));
    info.setFrameColor(values.colour());
    info.setPScaleRatio(values.number(100, 300));
    info.setFrameSize(values.number(10, 300));
    info.setFrameOpacity(values.number(0, 10));
    info.setShapeType(values.number(0, 2));
    info.setOuterStroke(values.flag());
    info.setOuterStrokeWidth(values.number(1, 100));
    info.setOuterStrokeColor(values.colour());
    info.setInnerStroke(values.flag());
    info.setInnerStrokeWidth(values.number(1, 100));
    info.setInnerStrokeColor(values.colour());
    // Gives 0 or 2 and leaves out 1.
    info.setFrameSetting(values.number(0, 1) * 2);
    info.setPatternImagePath(QStringLiteral("/frames/Pattern 3, wood.png"));
    info.setFrameSettingChanged(true);

    // A reference into the photo's own rename data, so the setters below change the photo
    // directly. The photo must have such an object, as the pointer is not checked.
    CImageRenameInfo &rename = *info.getRenameInfo();
    rename.setSrcName(values.text("holiday"));
    rename.setRenameByNumber(values.flag());
    rename.setNumberToStart(values.number(0, 100000));
    rename.setRenameSetting(values.number(0, 2));
    // The 16 switches again take consecutive running numbers, so the five patterns tell any two of
    // them apart. They are set without regard to whether a combination makes sense, since the file
    // has to keep each one on its own.
    for (const auto &setter : {&CImageRenameInfo::setUpperCase, &CImageRenameInfo::setLowerCase,
                               &CImageRenameInfo::setSeperatedByUnderScore, &CImageRenameInfo::setSeperatedByHyphen,
                               &CImageRenameInfo::setSourceName, &CImageRenameInfo::setSourceSize,
                               &CImageRenameInfo::setProcessedImageSize, &CImageRenameInfo::setCurrentDate,
                               &CImageRenameInfo::setCompleteEXIFDate, &CImageRenameInfo::setEXIFYear,
                               &CImageRenameInfo::setEXIFMonth, &CImageRenameInfo::setEXIFDay,
                               &CImageRenameInfo::setCompleteEXIFTime, &CImageRenameInfo::setEXIFHour,
                               &CImageRenameInfo::setEXIFMinute, &CImageRenameInfo::setEXIFSecond})
        (rename.*setter)(values.flag());
    rename.setRenameApplied(true);
    rename.setRenamedFileName(values.text("renamed") + QStringLiteral(".jpg"));
}

// The order of the entries is part of the contract: differences() compares by position, so both
// sides must come from the same helper. The id is included, which means a loaded watermark must
// carry the id it was saved with.
Fields placementFields(const CWatermark &w)
{
    return {{"Align", w.getAlign()}, {"Mode", w.getMode()}, {"XOffset", w.getXOffset()},
            {"YOffset", w.getYOffset()}, {"XGap", w.getXGap()}, {"YGap", w.getYGap()},
            {"RotateAngle", w.getRotateAngle()}, {"Opacity", w.getOpacity()}, {"Width", w.getWidth()},
            {"Height", w.getHeight()}, {"EffectEnable", w.isEffectEnable()}, {"Enabled", w.isEnabled()},
            {"image kind", w.isImageWatermark()}, {"text kind", w.isTextWatermark()},
            {"WatermarkID", w.getWatermarkID()}};
}

// Names are spelled as the keys in the file, down to WatermarkAplyMode, because
// outOfRangeValuesAreKeptInTheEditorsRanges looks its rows up by these names. A renamed entry
// makes that lookup fail.
Fields fieldsOf(const CImageWatermark &w)
{
    return placementFields(w)
        + Fields{{"WtrSrcFile", w.getWatermarkSrcFile()}, {"SrcRatio", w.getSrcRatio()},
                 {"EffectXScale", w.getEffectXScale()}, {"EffectYScale", w.getEffectYScale()},
                 {"Contrast", w.getContrast()}, {"Brightness", w.getBrightness()},
                 {"CategoryIndex", w.getCategoryIndex()}, {"WatermarkAplyMode", w.getWatermarkApplyMode()}};
}

// Two names differ from the file here: Font is stored under the key FontName, and
// TranslucentOpacity under TranslucentOpcity. The out-of-range test adds the second one by hand
// for that reason.
Fields fieldsOf(const CTextWatermark &w)
{
    return placementFields(w)
        + Fields{{"IsShadowEnabled", w.getIsShadowEnabled()}, {"ShadowOpacity", w.getShadowOpacity()},
                 {"ShadowDistance", w.getShadowDistance()}, {"ShadowAngle", w.getShadowAngle()},
                 {"IsBackgroundEnabled", w.getIsBackgroundEnabled()}, {"BackgroundRadius", w.getBackgroundRadius()},
                 {"BackgroundOpacity", w.getBackgroundOpacity()}, {"BackgroundMargin", w.getBackgroundMargin()},
                 {"BackgroundColor", w.getBackgroundColor()}, {"Font", w.getFont()}, {"FontColor", w.getFontColor()},
                 {"FontSize", w.getFontSize()}, {"TextAlignment", w.getTextAlignment()}, {"Text", w.getText()},
                 {"FontBold", w.getFontBold()}, {"FontItalic", w.getFontItalic()},
                 {"FontUnderline", w.getFontUnderline()}, {"IsTranslucentEnabled", w.getIsTranslucentEnabled()},
                 {"TranslucentOpacity", w.getTranslucentOpacity()}, {"IsEmbossedEnabled", w.getIsEmbossedEnabled()},
                 {"IsOutlineEnabled", w.getIsOutlineEnabled()}, {"IsEngraveEnabled", w.getIsEngraveEnabled()},
                 {"OriNameExt", w.getOriNameExt()}, {"OriName", w.getOriName()}, {"ProNameExt", w.getProNameExt()},
                 {"ProName", w.getProName()}, {"Circle", w.getCircle()}, {"CircledR", w.getCircledR()},
                 {"TMSymbol", w.getTMSymbol()}, {"OriWidthHeight", w.getOriWidthHeight()},
                 {"OriWidth", w.getOriWidth()}, {"OriHeight", w.getOriHeight()},
                 {"ProWidthHeight", w.getProWidthHeight()}, {"ProWidth", w.getProWidth()},
                 {"ProHeight", w.getProHeight()}, {"ExposureMode", w.getExposureMode()},
                 {"ExposureProgram", w.getExposureProgram()}, {"ExposureTime", w.getExposureTime()},
                 {"Flash", w.getFlash()}, {"FNumber", w.getFNumber()}, {"FocalLength", w.getFocalLength()},
                 {"ImageDescription", w.getImageDescription()}, {"ISOSpeedRating", w.getISOSpeedRating()},
                 {"CameraModel", w.getCameraModel()}, {"CurYYMMDD", w.getCurYYMMDD()},
                 {"CurDDMMYY", w.getCurDDMMYY()}, {"CurSysTime", w.getCurSysTime()},
                 {"EXIFYYMMDD", w.getEXIFYYMMDD()}, {"EXIFDDMMYY", w.getEXIFDDMMYY()},
                 {"EXIFTime", w.getEXIFTime()}, {"WatermarkAplyMode", w.getWatermarkApplyMode()},
                 {"ShadowColor", w.getShadowColor()}};
}

// Lists what a project may change in a photo. The photo's path, rotation and flips are left out on
// purpose, because a load must not touch them; everyFieldRoundTrips checks those separately.
Fields editFieldsOf(const CImageInfo &p)
{
    const CImageRenameInfo &r = *p.getRenameInfo();
    return {{"EffectType", p.getEffectType()}, {"SourceWidth", p.getSourceWidth()},
            {"SourceHeight", p.getSourceHeight()}, {"DestWidth", p.getDestWidth()},
            {"DestHeight", p.getDestHeight()}, {"ResizeMode", p.getResizeMode()},
            {"PublishingMode", p.getPublishingMode()}, {"ResizeSetting", p.getResizeSetting()},
            {"DpiMode", p.getDpiMode()}, {"IsResizeApplied", p.getIsResizeApplied()}, {"CropMode", p.getCropMode()},
            {"CropSetting", p.getCropSetting()}, {"PreviewImageRect", p.getPreviewImageRect()},
            {"CropRect", p.getCropRect()}, {"IsImageCropped", p.getIsImageCropped()},
            {"FrameMode", p.getFrameMode()}, {"FrameColor", p.getFrameColor()}, {"PScaleRatio", p.getPScaleRatio()},
            {"FrameSize", p.getFrameSize()}, {"FrameOpacity", p.getFrameOpacity()}, {"ShapeType", p.getShapeType()},
            {"OuterStroke", p.getOuterStroke()}, {"OuterStrokeWidth", p.getOuterStrokeWidth()},
            {"OuterStrokeColor", p.getOuterStrokeColor()}, {"InnerStroke", p.getInnerStroke()},
            {"InnerStrokeWidth", p.getInnerStrokeWidth()}, {"InnerStrokeColor", p.getInnerStrokeColor()},
            {"FrameSetting", p.getFrameSetting()}, {"PatternImagePath", p.getPatternImagePath()},
            {"FrameSettingChanged", p.getFrameSettingChanged()},
            {"SrcName", r.getSrcName()}, {"RenameByNumber", r.getRenameByNumber()},
            {"NumberToStart", r.getNumberToStart()}, {"RenameSetting", r.getRenameSetting()},
            {"UpperCase", r.getUpperCase()}, {"LowerCase", r.getLowerCase()},
            {"SeperatedByUnderScore", r.getSeperatedByUnderScore()},
            {"SeperatedByHyphen", r.getSeperatedByHyphen()}, {"SourceName", r.getSourceName()},
            {"SourceSize", r.getSourceSize()}, {"ProcessedImageSize", r.getProcessedImageSize()},
            {"CurrentDate", r.getCurrentDate()}, {"CompleteEXIFDate", r.getCompleteEXIFDate()},
            {"EXIFYear", r.getEXIFYear()}, {"EXIFMonth", r.getEXIFMonth()}, {"EXIFDay", r.getEXIFDay()},
            {"CompleteEXIFTime", r.getCompleteEXIFTime()}, {"EXIFHour", r.getEXIFHour()},
            {"EXIFMinute", r.getEXIFMinute()}, {"EXIFSecond", r.getEXIFSecond()},
            {"RenameApplied", r.getRenameApplied()}, {"RenamedFileName", r.getRenamedFileName()}};
}

// The names of the fields whose values differ, each with both values.
QString differences(const Fields &expected, const Fields &actual)
{
    // Goes by position and takes the names from the expected list. If the actual list is shorter,
    // value(i) gives an invalid QVariant, which is reported as a difference instead of reading
    // past the end; extra entries in a longer list are not noticed. A rectangle has no text form
    // in QVariant, so a wrong one is named with empty values.
    QStringList found;
    for (int i = 0; i < expected.size(); ++i) {
        if (expected.at(i).second != actual.value(i).second)
            found << QStringLiteral("%1: %2 != %3").arg(expected.at(i).first, expected.at(i).second.toString(),
                                                         actual.value(i).second.toString());
    }
    return found.join(QStringLiteral("; "));
}

// A file that is missing or cannot be opened gives the same empty result as an empty file, so
// compare with content that is known not to be empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this helper and not from the test that called it. A failed
// write is recorded as a failure, but the calling test still runs on. The file is closed on
// return, so the reader finds it complete.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Lists the top-level groups. Callers sort the result before they compare it, so the tests do not
// depend on the order in which QSettings returns them.
QStringList groupsOf(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.childGroups();
}

// A photo that has something of every kind to lose, to prove a failed load leaves it alone.
std::unique_ptr<CImageInfo> editedPhoto()
{
    auto photo = std::make_unique<CImageInfo>();
    // A fixed pattern gives the same edits on every call. They differ from those of a new photo,
    // so a load that resets the photo is noticed as well as one that changes it.
    DistinctValues values(1);
    fillEdits(*photo, values);
    photo->addWatermark(textWatermark(values));
    return photo;
}
} // namespace

// Qt Test calls init() before each test function and each data row, and finds the rows of a test
// through the function of the same name ending in _data. No project file is passed from one test
// or row to the next, so the tests that use path() can run alone or in another order.
class TestWatermarkProjectFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
    void writesTheGroupsAndKeysOfTheFormat();
    void savingReplacesAnEarlierProjectWhole();
    void failedOrEmptySavesKeepTheOldFile();
    void loadingAMissingProjectChangesNothing();
    void outOfRangeValuesAreKeptInTheEditorsRanges();
    void fontSizesTheEditorCannotSetAreNamed_data();
    void fontSizesTheEditorCannotSetAreNamed();
    void readerSkipsUnknownItemsAndHeldWatermarks();
    void corruptOrForeignFilesAreRefused_data();
    void corruptOrForeignFilesAreRefused();
    void savedWatermarkStore();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }

    // Owns the folder on disk: QTemporaryDir deletes it with its content when it is destroyed,
    // which happens at the next init() or at the end of the run.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestWatermarkProjectFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestWatermarkProjectFile::everyFieldRoundTrips_data()
{
    QTest::addColumn<int>("pattern");
    // Five patterns are needed, not just several: each one tests another bit of the running
    // number, and together they tell apart up to 32 consecutive flags.
    for (int pattern = 0; pattern < 5; ++pattern)
        QTest::addRow("pattern %d", pattern) << pattern;
}

void TestWatermarkProjectFile::everyFieldRoundTrips()
{
    // One counter feeds the picture, the text and then the edits, so values go on changing across
    // the three objects. The check covers the saver and the loader as a pair; a key misspelled in
    // both would pass here and is caught by writesTheGroupsAndKeysOfTheFormat.
    QFETCH(int, pattern);
    DistinctValues values(pattern);
    CImageInfo source;
    const auto picture = imageWatermark(values);
    const auto text = textWatermark(values);
    source.addWatermark(picture);
    source.addWatermark(text);
    fillEdits(source, values);

    const QString file = path(QStringLiteral("look.wlt"));
    const CStorageResult saved = CWatermarkProjectFiles::saveWatermarkProjectFile(file, &source);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));

    CImageInfo target;
    // The path and orientation are set before the load and differ from those of a new photo, so
    // the checks at the end can tell "left alone" from "reset".
    target.setFilePath(QStringLiteral("/library/other.jpg"));
    target.setRotateAngle(90);
    target.setFlipHorizontal(true);
    QList<CWatermarkPtr> loaded;
    const CStorageResult result = CWatermarkProjectFiles::loadWatermarkProjectFile(file, &target, loaded);
    QVERIFY2(result.ok(), qPrintable(result.message()));

    QCOMPARE(loaded.size(), 2);
    // The watermarks must come back in the order they were added. dynamicCast gives a null pointer
    // for an object of another class, so the check below also proves that each item was built as
    // the right kind.
    const auto loadedPicture = loaded.at(0).dynamicCast<CImageWatermark>();
    const auto loadedText = loaded.at(1).dynamicCast<CTextWatermark>();
    QVERIFY(loadedPicture && loadedText);
    // These compare pointers, not content: the loaded watermarks must be new objects, because a
    // shared one would make the field comparison pass trivially.
    QVERIFY(loadedPicture != picture && loadedText != text);
    QString diff = differences(fieldsOf(*picture), fieldsOf(*loadedPicture));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    diff = differences(fieldsOf(*text), fieldsOf(*loadedText));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    diff = differences(editFieldsOf(source), editFieldsOf(target));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // The loader hands the watermarks to the caller; the photo's own file and orientation are no part of a look.
    QVERIFY(target.getWatermarks().isEmpty());
    QCOMPARE(target.getFilePath(), QStringLiteral("/library/other.jpg"));
    QCOMPARE(target.getRotateAngle(), 90);
    QVERIFY(target.getFlipHorizontal());
}

void TestWatermarkProjectFile::writesTheGroupsAndKeysOfTheFormat()
{
    // A picture watermark of a new editor and effect 4: the whole file, byte for byte.
    CImageInfo small;
    auto picture = QSharedPointer<CImageWatermark>::create();
    picture->setImageWatermark(true);
    // A fixed id keeps the expected text the same from run to run. The other values stay at their
    // defaults, so changing a default of CImageWatermark, such as opacity 5 or source ratio 100,
    // breaks this comparison too.
    picture->setWatermarkID(QStringLiteral("{0b7f3c2e-1111-4c5e-9a0d-000000000001}"));
    picture->setWatermarkSrcFile(QStringLiteral("/pictures/Clip Art/sun.png"));
    small.addWatermark(picture);
    small.setEffectType(4);
    const QString smallFile = path(QStringLiteral("small.wlt"));
    QVERIFY(CWatermarkProjectFiles::saveWatermarkProjectFile(smallFile, &small).ok());
    // Groups and keys stand in alphabetical order and Type=0 marks a picture. There is no Resize,
    // Crop, Frame or Rename group, since none of their switches is on.
    QCOMPARE(QString::fromUtf8(contentOf(smallFile)),
             QStringLiteral("[Count]\nValue=1\n\n"
                            "[Effect]\nEffectType=4\n\n"
                            "[Item0]\nAlign=1\nBrightness=0\nCategoryIndex=0\nContrast=0\nEffectEnable=false\n"
                            "EffectXScale=0\nEffectYScale=0\nEnabled=true\nHeight=0\nMode=0\nOpacity=5\n"
                            "RotateAngle=0\nSrcRatio=100\nType=0\nWatermarkAplyMode=2\n"
                            "WatermarkID={0b7f3c2e-1111-4c5e-9a0d-000000000001}\nWidth=0\n"
                            "WtrSrcFile=/pictures/Clip Art/sun.png\nXGap=0\nXOffset=0\nYGap=0\nYOffset=0\n"));

    // A text and a picture watermark with a frame: the groups under their conditions and every key by name.
    CImageInfo photo;
    auto text = QSharedPointer<CTextWatermark>::create();
    text->setTextWatermark(true);
    text->setIsShadowEnabled(true);
    photo.addWatermark(text);
    photo.addWatermark(picture);
    photo.setEffectType(4);
    photo.setFrameSettingChanged(true);
    const QString file = path(QStringLiteral("keys.wlt"));
    QVERIFY(CWatermarkProjectFiles::saveWatermarkProjectFile(file, &photo).ok());

    QStringList groups = groupsOf(file);
    groups.sort();
    // The Frame group is there because of setFrameSettingChanged(true) alone; its other values are
    // still defaults. Items are numbered from 0 in the order they were added, so the text is Item0
    // and the picture Item1.
    QCOMPARE(groups, QStringList({"Count", "Effect", "Frame", "Item0", "Item1"}));
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value("Count/Value").toString(), QStringLiteral("2"));
    QCOMPARE(settings.value("Item0/Type").toString(), QStringLiteral("1"));
    QCOMPARE(settings.value("Item1/Type").toString(), QStringLiteral("0"));
    // The shadow switch is the one flag written as a number.
    QCOMPARE(settings.value("Item0/IsShadowEnabled").toString(), QStringLiteral("1"));
    // Despite its name the key holds a whole QFont and not a family name, and colours are stored
    // as QColor. Plain strings here would still be readable text but would no longer be the same
    // format.
    QCOMPARE(settings.value("Item0/FontName").userType(), int(QMetaType::QFont));
    QCOMPARE(settings.value("Frame/FrameColor").userType(), int(QMetaType::QColor));

    // TranslucentOpcity and WatermarkAplyMode are the spellings the reader looks for. Correcting
    // them would make the values in existing project files count as missing.
    const QStringList textKeys = {
        "Type", "Enabled", "WatermarkID", "Align", "Text", "Mode", "XOffset", "YOffset", "XGap", "YGap",
        "RotateAngle", "Opacity", "Width", "Height", "EffectEnable", "FontName", "FontSize", "FontColor", "FontBold",
        "FontItalic", "FontUnderline", "IsBackgroundEnabled", "BackgroundRadius", "BackgroundOpacity",
        "BackgroundColor", "BackgroundMargin", "IsShadowEnabled", "ShadowOpacity", "ShadowDistance", "ShadowAngle",
        "ShadowColor", "IsEmbossedEnabled", "IsOutlineEnabled", "IsEngraveEnabled", "IsTranslucentEnabled",
        "TranslucentOpcity", "WatermarkAplyMode", "TextAlignment", "OriNameExt", "OriName", "ProNameExt", "ProName",
        "Circle", "CircledR", "TMSymbol", "OriWidthHeight", "OriWidth", "OriHeight", "ProWidthHeight", "ProWidth",
        "ProHeight", "ExposureMode", "ExposureProgram", "ExposureTime", "Flash", "FNumber", "FocalLength",
        "ImageDescription", "ISOSpeedRating", "CameraModel", "CurYYMMDD", "CurDDMMYY", "CurSysTime", "EXIFYYMMDD",
        "EXIFDDMMYY", "EXIFTime"};
    const QStringList frameKeys = {
        "FrameMode", "FrameColor", "PScaleRatio", "FrameSize", "FrameOpacity", "ShapeType", "OuterStroke",
        "OuterStrokeWidth", "OuterStrokeColor", "InnerStroke", "InnerStrokeWidth", "InnerStrokeColor",
        "FrameSetting", "PatternImagePath", "FrameSettingChanged"};
    // Both lists are sorted and compared whole, so a key too many fails as well as a missing one.
    // endGroup() must follow each beginGroup(), or the next group would be looked up inside the
    // current one.
    for (const auto &[group, expectedKeys] : {std::pair{"Item0", textKeys}, std::pair{"Frame", frameKeys}}) {
        settings.beginGroup(QLatin1String(group));
        QStringList keys = settings.childKeys();
        settings.endGroup();
        QStringList expected = expectedKeys;
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
    }

    // Resize, crop and rename appear with their exact keys once the photo has them.
    CImageInfo resized;
    // Saved over the file of the previous step, with one switch set for each of the three groups.
    // The values behind the switches stay at their defaults, because this step looks at key names.
    resized.addWatermark(picture);
    resized.setIsResizeApplied(true);
    resized.setIsImageCropped(true);
    resized.getRenameInfo()->setRenameApplied(true);
    QVERIFY(CWatermarkProjectFiles::saveWatermarkProjectFile(file, &resized).ok());
    QSettings again(file, QSettings::IniFormat);
    const QList<std::pair<const char *, QStringList>> editGroups = {
        {"Resize", {"SourceWidth", "SourceHeight", "DestWidth", "DestHeight", "ResizeMode", "PublishingMode",
                    "ResizeSetting", "DpiMode", "IsResizeApplied"}},
        {"Crop", {"CropMode", "CropSetting", "PreviewImageRect", "CropRect", "IsImageCropped"}},
        {"Rename", {"RenameApplied", "SrcName", "RenameByNumber", "NumberToStart", "RenameSetting", "UpperCase",
                    "LowerCase", "SeperatedByUnderScore", "SeperatedByHyphen", "SourceName", "SourceSize",
                    "ProcessedImageSize", "CurrentDate", "CompleteEXIFDate", "EXIFYear", "EXIFMonth", "EXIFDay",
                    "CompleteEXIFTime", "EXIFHour", "EXIFMinute", "EXIFSecond", "RenamedFileName"}}};
    for (const auto &[group, expectedKeys] : editGroups) {
        again.beginGroup(QLatin1String(group));
        QStringList keys = again.childKeys();
        again.endGroup();
        QStringList expected = expectedKeys;
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
    }
    QCOMPARE(again.value("Crop/CropRect").userType(), int(QMetaType::QRect));
}

void TestWatermarkProjectFile::savingReplacesAnEarlierProjectWhole()
{
    DistinctValues values(2);
    CImageInfo big;
    for (int i = 0; i < 3; ++i)
        big.addWatermark(textWatermark(values));
    fillEdits(big, values);
    const QString file = path(QStringLiteral("project.wlt"));
    QVERIFY(CWatermarkProjectFiles::saveWatermarkProjectFile(file, &big).ok());
    // One Count group, three items, and Effect, Resize, Crop, Frame and Rename: 1 + 3 + 5 = 9.
    QCOMPARE(groupsOf(file).size(), 9);

    CImageInfo plain;
    const auto only = imageWatermark(values);
    plain.addWatermark(only);
    QVERIFY(CWatermarkProjectFiles::saveWatermarkProjectFile(file, &plain).ok());
    QStringList groups = groupsOf(file);
    groups.sort();
    // Saving must replace the file and not merge into it. With a merge, Item1, Item2 and the five
    // edit groups of the first project would still be here.
    QCOMPARE(groups, QStringList({"Count", "Item0"}));

    // Loading it therefore brings no effect, resize, crop, frame or rename of the earlier project.
    CImageInfo target;
    QList<CWatermarkPtr> loaded;
    QVERIFY(CWatermarkProjectFiles::loadWatermarkProjectFile(file, &target, loaded).ok());
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first()->getWatermarkID(), only->getWatermarkID());
    // An untouched photo is the yardstick: loading a project without edit groups into a new photo
    // must leave every edit at its default.
    const CImageInfo fresh;
    const QString diff = differences(editFieldsOf(fresh), editFieldsOf(target));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestWatermarkProjectFile::failedOrEmptySavesKeepTheOldFile()
{
    const QString file = path(QStringLiteral("keep.wlt"));
    // The old content differs from anything the saver would write for this photo, so comparing the
    // bytes shows whether the file was touched.
    const QByteArray before = "[Count]\nValue=0\n";
    writeFile(file, before);

    // No watermarks: nothing written, even with an effect and a frame, and the caller is told.
    CImageInfo bare;
    bare.setEffectType(3);
    bare.setFrameSettingChanged(true);
    const CStorageResult empty = CWatermarkProjectFiles::saveWatermarkProjectFile(file, &bare);
    QVERIFY(!empty.ok());
    QVERIFY(!empty.message().isEmpty());
    QCOMPARE(contentOf(file), before);

    // A target that cannot be written (a folder) fails with the reason and leaves no stray file behind.
    const std::unique_ptr<CImageInfo> photo = editedPhoto();
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("folder.wlt")));
    const CStorageResult failed = CWatermarkProjectFiles::saveWatermarkProjectFile(path("folder.wlt"), photo.get());
    QVERIFY(!failed.ok());
    QVERIFY2(failed.message().contains(path("folder.wlt")), qPrintable(failed.message()));
    // Hidden files are listed as well, because a temporary file left beside the target may be
    // hidden. The filter shows files and no folders, so folder.wlt itself is not in the result.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"keep.wlt"}));
}

void TestWatermarkProjectFile::loadingAMissingProjectChangesNothing()
{
    const std::unique_ptr<CImageInfo> photo = editedPhoto();
    const std::unique_ptr<CImageInfo> before = photo->clone();
    // The list starts with one watermark so that a loader which clears it before it finds the file
    // missing is caught. The photo is compared with a clone taken before the call for the same
    // reason.
    QList<CWatermarkPtr> loaded{CWatermarkPtr(new CTextWatermark)};
    const QString missing = path(QStringLiteral("gone.wlt"));

    const CStorageResult result = CWatermarkProjectFiles::loadWatermarkProjectFile(missing, photo.get(), loaded);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(missing) && result.message().contains(QStringLiteral("does not exist")),
             qPrintable(result.message()));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(photo->getEffectType(), before->getEffectType());
    // Comparing these lists compares shared pointers, so it needs clone() to hold the very same
    // watermark objects. It shows that none was added, dropped or replaced, not that their fields
    // are unchanged.
    QVERIFY(photo->getWatermarks() == before->getWatermarks());
    const QString diff = differences(editFieldsOf(*before), editFieldsOf(*photo));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestWatermarkProjectFile::outOfRangeValuesAreKeptInTheEditorsRanges()
{
    // One value to write into the file and the number it must be read as. The group also decides
    // where the result is looked up: rows of Item0 and Item1 concern one watermark, the others
    // concern the photo.
    struct Row
    {
        const char *group;
        const char *key;
        const char *written;
        int expected;
    };
    // Amounts are pulled to the nearest end of the editor's range; a choice no editor offers falls back to the
    // default choice; a word where a number belongs counts as missing.
    const QList<Row> rows = {
        {"Item0", "FontSize", "100000", 3000},        {"Item0", "ShadowDistance", "500", 99},
        {"Item0", "ShadowOpacity", "999", 255},       {"Item0", "ShadowAngle", "-45", 0},
        {"Item0", "BackgroundRadius", "1000", 99},    {"Item0", "BackgroundMargin", "-1", 0},
        {"Item0", "BackgroundOpacity", "300", 255},   {"Item0", "TranslucentOpcity", "256", 255},
        {"Item0", "XOffset", "99999999", 16777215},   {"Item0", "RotateAngle", "720", 359},
        {"Item0", "Align", "12", 1},                  {"Item0", "Mode", "-1", 0},
        {"Item0", "WatermarkAplyMode", "7", 2},       {"Item0", "TextAlignment", "5", 0},
        {"Item1", "EffectXScale", "5000", 1000},      {"Item1", "EffectYScale", "-5", 0},
        {"Item1", "Brightness", "250", 100},          {"Item1", "Contrast", "-250", -100},
        {"Item1", "Opacity", "11", 10},               {"Item1", "YOffset", "-99999999", -16777215},
        {"Item1", "WatermarkAplyMode", "many", 0},    {"Effect", "EffectType", "99", 23},
        {"Resize", "PublishingMode", "12", 0},        {"Resize", "DpiMode", "9", 0},
        {"Resize", "ResizeSetting", "4", 0},          {"Frame", "FrameSize", "100000", 300},
        {"Frame", "PScaleRatio", "5", 100},           {"Frame", "FrameOpacity", "50", 10},
        {"Frame", "OuterStrokeWidth", "0", 1},        {"Frame", "InnerStrokeWidth", "100000", 100},
        {"Frame", "ShapeType", "9", 0},               {"Frame", "FrameMode", "42", 4},
        {"Rename", "NumberToStart", "-7", 0},
    };
    // The edit groups get their switches here, and the items their types, so that the rows below
    // have something to act on. Neither item has an id, and both must still be loaded.
    QByteArray content = "[Count]\nValue=2\n[Item0]\nType=1\n[Item1]\nType=0\n[Resize]\nIsResizeApplied=true\n"
                         "[Crop]\nIsImageCropped=true\nCropRect=@Rect(-5 20000 50000 40)\n"
                         "[Frame]\nFrameSettingChanged=true\n[Rename]\nRenameApplied=1\n";
    // Each row repeats its group header, for example [Item0] and then FontSize=100000. The INI
    // reader joins groups of the same name, so all rows of a group end up together with the lines
    // written above.
    for (const Row &row : rows)
        content += QByteArray("[") + row.group + "]\n" + row.key + "=" + row.written + "\n";
    const QString file = path(QStringLiteral("wild.wlt"));
    writeFile(file, content);

    CImageInfo photo;
    QList<CWatermarkPtr> loaded;
    const CStorageResult result = CWatermarkProjectFiles::loadWatermarkProjectFile(file, &photo, loaded);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(loaded.size(), 2);
    const auto text = loaded.at(0).dynamicCast<CTextWatermark>();
    const auto picture = loaded.at(1).dynamicCast<CImageWatermark>();
    QVERIFY(text && picture);

    // Watermark fields get the item as a prefix, because both kinds have names such as Opacity and
    // Contrast or Text would be ambiguous about their owner. Edit fields have names of their own
    // and go in without a group.
    QHash<QString, QVariant> actual;
    for (const Field &field : fieldsOf(*text))
        actual.insert(QStringLiteral("Item0/") + field.first, field.second);
    for (const Field &field : fieldsOf(*picture))
        actual.insert(QStringLiteral("Item1/") + field.first, field.second);
    for (const Field &field : editFieldsOf(photo))
        actual.insert(field.first, field.second);
    // The row uses the file's spelling while fieldsOf() uses the getter's, so the value is added a
    // second time under the name the row looks for.
    actual.insert(QStringLiteral("Item0/TranslucentOpcity"), text->getTranslucentOpacity());
    for (const Row &row : rows) {
        const QString item = QLatin1String(row.group).startsWith(QLatin1String("Item"))
            ? QLatin1String(row.group) + QLatin1Char('/') + QLatin1String(row.key)
            : QLatin1String(row.key);
        // Checked first because a name that is not in the hash gives an invalid value whose
        // toInt() is 0, and the rows that expect 0 would then pass without testing anything.
        QVERIFY2(actual.contains(item), row.key);
        QVERIFY2(actual.value(item).toInt() == row.expected,
                 qPrintable(QStringLiteral("%1/%2=%3 read as %4, expected %5")
                                .arg(row.group, row.key, row.written, actual.value(item).toString())
                                .arg(row.expected)));
    }
    // Each part of the rectangle is limited on its own: x goes from -5 to 0, y from 20000 to 9999,
    // the width from 50000 to 9999, and the height of 40 stays.
    QCOMPARE(photo.getCropRect(), QRect(0, 9999, 9999, 40));
}

void TestWatermarkProjectFile::fontSizesTheEditorCannotSetAreNamed_data()
{
    // The columns are the raw text in the file, the size the watermark gets, and whether the user
    // is told. Both ends of the range, 1 and 3000, belong to it and bring no message; a word is
    // replaced by the default of 24 and does.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("drawnAt");
    QTest::addColumn<bool>("named");
    QTest::newRow("0") << QByteArray("0") << 1 << true;
    QTest::newRow("negative") << QByteArray("-3") << 1 << true;
    QTest::newRow("past the largest") << QByteArray("99999") << 3000 << true;
    QTest::newRow("no number") << QByteArray("big") << 24 << true;
    QTest::newRow("smallest") << QByteArray("1") << 1 << false;
    QTest::newRow("largest") << QByteArray("3000") << 3000 << false;
}

// The editor and the project reader keep one range of font sizes; a size outside it is loaded as the nearest
// one the editor takes, and the user is told.
void TestWatermarkProjectFile::fontSizesTheEditorCannotSetAreNamed()
{
    QFETCH(QByteArray, written);
    QFETCH(int, drawnAt);
    QFETCH(bool, named);
    const QString file = path(QStringLiteral("sizes.wlt"));
    writeFile(file, "[Count]\nValue=1\n[Item0]\nType=1\nWatermarkID={t}\nFontSize=" + written + "\n");
    CImageInfo photo;
    QList<CWatermarkPtr> loaded;
    const CStorageResult result = CWatermarkProjectFiles::loadWatermarkProjectFile(file, &photo, loaded);
    // A result can be ok and still carry a message. Here the message is a notice about a changed
    // value, so callers that look at ok() alone would lose it.
    QVERIFY(result.ok());
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().dynamicCast<CTextWatermark>()->getFontSize(), drawnAt);
    if (!named) {
        QCOMPARE(result.message(), QString());
        return;
    }
    // Three parts are looked for instead of the whole sentence, so its wording may change around
    // them. For 99999 they are the quoted text from the file, "1 to 3000 points" and "drawn at
    // 3000 points".
    QVERIFY2(result.message().contains(QStringLiteral("font size \"%1\"").arg(QString::fromLatin1(written)))
                 && result.message().contains(QStringLiteral("1 to 3000 points"))
                 && result.message().contains(QStringLiteral("drawn at %1 points").arg(drawnAt)),
             qPrintable(result.message()));
}

void TestWatermarkProjectFile::readerSkipsUnknownItemsAndHeldWatermarks()
{
    // Item0 is of an unknown type, Item1 has none, Item2 is a text watermark without its size, Item3 is a
    // picture watermark the photo already holds, Item4 repeats Item2's id. There is no "Effect" group, and
    // the count claims far more watermarks than the file holds, the last item sits two billion places on,
    // and Item5 holds a text longer than any watermark's.
    const QString file = path(QStringLiteral("mixed.wlt"));
    // The reader cannot step from 0 to the count here, since that would mean two billion lookups;
    // it has to go by the groups that are really in the file. The long text is one character past
    // CIniValue::MaxTextLength, the smallest length that is refused.
    writeFile(file, "[Count]\nValue=2147483647\n"
                    "[Item0]\nType=2\nWatermarkID={a}\n"
                    "[Item1]\nWatermarkID={b}\n"
                    "[Item2]\nType=1\nWatermarkID={c}\nText=Hello\nIsShadowEnabled=true\n"
                    "[Item3]\nType=0\nWatermarkID={held}\n"
                    "[Item4]\nType=0\nWatermarkID={c}\n"
                    "[Item5]\nType=1\nWatermarkID={long}\nText=" + QByteArray(CIniValue::MaxTextLength + 1, 'x') + "\n"
                    "[Item2147483646]\nWatermarkID={far}\n"
                    "[Frame]\nFrameSettingChanged=true\nInnerStrokeWidth=7\n");
    CImageInfo photo;
    photo.setEffectType(5);
    auto held = QSharedPointer<CImageWatermark>::create();
    held->setImageWatermark(true);
    held->setWatermarkID(QStringLiteral("{held}"));
    photo.addWatermark(held);

    QList<CWatermarkPtr> loaded;
    // Loaded through CUtils, which the interface to the rest of the program uses as well as these
    // tests, so this covers that entry point too.
    QVERIFY(CUtils::loadWatermarkProjectFile(file, &photo, loaded).ok());
    // Item2 and Item5 are what remains. Item4 is dropped although it is a picture and Item2 a
    // text: a repeated id is enough, whatever the type, and the first item with that id is kept.
    QCOMPARE(loaded.size(), 2);
    const auto text = loaded.first().dynamicCast<CTextWatermark>();
    QVERIFY(text && text->isTextWatermark() && !text->isImageWatermark());
    QCOMPARE(text->getWatermarkID(), QStringLiteral("{c}"));
    QCOMPARE(text->getText(), QStringLiteral("Hello"));
    QCOMPARE(text->getFontSize(), 24);
    QVERIFY(text->getIsShadowEnabled());
    const auto tooLong = loaded.last().dynamicCast<CTextWatermark>();
    QVERIFY(tooLong);
    // The overlong text is dropped whole and not cut to the limit, and the watermark itself still
    // loads.
    QCOMPARE(tooLong->getText(), QString()); // read as a missing text is
    QVERIFY(CUtils::isWatermarkAlreadyAdded(held.data(), &photo));
    QVERIFY(!CUtils::isWatermarkAlreadyAdded(text.data(), &photo));
    // A project without an effect means "no effect".
    QCOMPARE(photo.getEffectType(), 23);
    QCOMPARE(photo.getInnerStrokeWidth(), 7);
    // Still just the watermark the photo held before: adding the loaded ones is left to the
    // caller.
    QCOMPARE(photo.getWatermarks().size(), 1);
}

void TestWatermarkProjectFile::corruptOrForeignFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QByteArray png;
    {
        // A real picture gives binary content that begins with no group header. The buffer writes
        // into png and is closed at the end of this block, before the bytes are used in a row.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const QString foreign = QStringLiteral("is not a watermark project file");
    const QString damaged = QStringLiteral("is damaged");
    QTest::newRow("group header never closed") << QByteArray("[Count]\nValue=1\n[Item0\nType=1\n") << damaged;
    QTest::newRow("picture") << png << foreign;
    QTest::newRow("settings file of another kind") << QByteArray("[MainWindow]\nxPos=3\nyPos=4\n") << foreign;
    QTest::newRow("empty file") << QByteArray() << foreign;
    QTest::newRow("count is no number") << QByteArray("[Count]\nValue=lots\n[Item0]\nType=1\n") << foreign;
    QTest::newRow("negative count") << QByteArray("[Count]\nValue=-3\n") << foreign;
    // A resize size no panel could set is refused as the file holds it (pulled to 0, -5 would mean "the
    // photo's own width" and export a 2400 x 3 picture); one the renderer cannot make would only fail in the
    // middle of a preview or an export.
    const QByteArray resize = "[Count]\nValue=0\n[Resize]\nIsResizeApplied=true\n";
    QTest::newRow("resize width below zero") << resize + "DestWidth=-5\nDestHeight=3\n"
                                             << QStringLiteral("destination width of -5 pixels");
    QTest::newRow("resize source below zero") << resize + "SourceHeight=-1\nDestWidth=300\n"
                                              << QStringLiteral("image height of -1 pixels");
    QTest::newRow("resize wider than the panel takes") << resize + "DestWidth=2000000000\nDestHeight=10\n"
                                                       << QStringLiteral("destination width of 2000000000 pixels");
    // 70000 x 10 is few pixels, but one side is too long. The next size has shorter sides and
    // fails on their product, 3,600,000,000 pixels. Both get another message than 2000000000,
    // which is already outside what the panel accepts.
    QTest::newRow("resize wider than a picture can be") << resize + "DestWidth=70000\nDestHeight=10\n"
                                                        << QStringLiteral("70000 x 10 pixels cannot be made");
    QTest::newRow("resize of too many pixels") << resize + "DestWidth=60000\nDestHeight=60000\n"
                                               << QStringLiteral("60000 x 60000 pixels cannot be made");
    // Every watermark is drawn on every render: a project past the bound is refused, not loaded in part.
    QByteArray crowded = "[Count]\nValue=1001\n";
    // The loop includes its upper end, so with a limit of 1000 it writes Item0 to Item1000, which
    // is 1001 items and one too many. The count above and the expected message hold these numbers
    // as text and must be changed together with MaxWatermarks.
    for (int i = 0; i <= CWatermarkProjectFiles::MaxWatermarks; ++i)
        crowded += "[Item" + QByteArray::number(i) + "]\nType=1\nText=" + QByteArray::number(i) + "\n";
    QTest::newRow("more watermarks than a project may hold")
        << crowded << QStringLiteral("it holds 1001 watermarks, and a project may hold at most 1000");
}

void TestWatermarkProjectFile::corruptOrForeignFilesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("odd.wlt"));
    writeFile(file, content);
    // An edited photo and a clone taken before the load show that a refusal leaves no half-applied
    // project behind, even when the fault lies in a late group.
    const std::unique_ptr<CImageInfo> photo = editedPhoto();
    const std::unique_ptr<CImageInfo> before = photo->clone();
    QList<CWatermarkPtr> loaded;

    // Twice: a second read must not be served a cached parse that hides the damage.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const CStorageResult result = CWatermarkProjectFiles::loadWatermarkProjectFile(file, photo.get(), loaded);
        QVERIFY(!result.ok());
        QVERIFY2(result.message().contains(file) && result.message().contains(expected), qPrintable(result.message()));
    }
    QVERIFY(loaded.isEmpty());
    const QString diff = differences(editFieldsOf(*before), editFieldsOf(*photo));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Reading must not write: a settings object that saved its partial view of the file when it
    // was destroyed would change these bytes.
    QCOMPARE(contentOf(file), content);
}

// Follows the store of saved watermarks through its life: absent, filled, one entry removed, and
// damaged. It has the format of a project file, so it is written and read with the same functions.
void TestWatermarkProjectFile::savedWatermarkStore()
{
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    const QString store = CUtils::getWatermarkSettingsFilePath();
    QCOMPARE(QFileInfo(store).fileName(), QStringLiteral("watermarkSettings.ini"));
    // Nothing saved yet: nothing to remove, and no store is made.
    QVERIFY(CUtils::removeSavedWatermark(QStringLiteral("{nothing}")).ok());
    // Neither building the data folder nor a removal that finds nothing may create the store.
    QVERIFY(!QFileInfo::exists(store));

    DistinctValues values(3);
    CImageInfo photo;
    const auto first = textWatermark(values);
    const auto second = imageWatermark(values);
    const auto third = textWatermark(values);
    // The pointers have different types, so each is converted to CWatermarkPtr to make one list.
    // The order counts: the second one becomes Item1, which is removed below.
    for (const CWatermarkPtr &watermark : {CWatermarkPtr(first), CWatermarkPtr(second), CWatermarkPtr(third)})
        photo.addWatermark(watermark);
    QVERIFY(CUtils::saveWatermarkProjectFile(store, &photo).ok());

    QVERIFY(CUtils::removeSavedWatermark(second->getWatermarkID()).ok());
    QStringList groups = groupsOf(store);
    groups.sort();
    // Removal leaves a gap: Item0 and Item2 keep their numbers and the count stays 3. The count is
    // therefore the number of places and not of watermarks, and a reader that trusted it to be
    // exact would expect an Item1.
    QCOMPARE(groups, QStringList({"Count", "Item0", "Item2"}));
    QCOMPARE(QSettings(store, QSettings::IniFormat).value("Count/Value").toString(), QStringLiteral("3"));

    const QByteArray afterRemoval = contentOf(store);
    QVERIFY(CUtils::removeSavedWatermark(QStringLiteral("{not saved}")).ok());
    QCOMPARE(contentOf(store), afterRemoval);

    CImageInfo target;
    QList<CWatermarkPtr> loaded;
    QVERIFY(CUtils::loadWatermarkProjectFile(store, &target, loaded).ok());
    // The gap at Item1 must be skipped and must not end the reading, or the third watermark would
    // be lost.
    QCOMPARE(loaded.size(), 2);
    QString diff = differences(fieldsOf(*first), fieldsOf(*loaded.at(0).dynamicCast<CTextWatermark>()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    diff = differences(fieldsOf(*third), fieldsOf(*loaded.at(1).dynamicCast<CTextWatermark>()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // A damaged store is reported and never rewritten with the little that could be read of it.
    const QByteArray damaged = afterRemoval + "[Item7\nType=1\n";
    writeFile(store, damaged);
    const CStorageResult refused = CUtils::removeSavedWatermark(first->getWatermarkID());
    QVERIFY(!refused.ok());
    QVERIFY2(refused.message().contains(QStringLiteral("saved-watermark store")), qPrintable(refused.message()));
    QVERIFY2(refused.message().contains(QStringLiteral("damaged")), qPrintable(refused.message()));
    // The message must speak of the store: the user removed a saved watermark and did not open any
    // project file.
    QVERIFY2(!refused.message().contains(QStringLiteral("project file")), qPrintable(refused.message()));
    QCOMPARE(contentOf(store), damaged);
}

// Fonts are created and read back from the files, and QFont needs a GUI application object, so the
// variant without a GUI would not do here.
QTEST_MAIN(TestWatermarkProjectFile)
#include "tst_watermarkprojectfile.moc"
