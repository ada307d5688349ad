/*
 * Two static tables drive the whole dialog: buildForm() makes one check box per row of Boxes, so
 * position i means the same token in Boxes, keys() and m_checkBoxes, and loading, applying and
 * saving all rely on that. The boxes are filled from the settings file when the dialog is made. OK
 * passes their states through the project format's bindings into the watermark, while Save
 * Settings writes them back to the settings file; neither does the other's work.
 */
#include "output/CEXIFTemplate.h"

#include "library/CUtils.h"
#include "model/CTextWatermark.h"
#include "storage/CAppSettings.h"
#include "storage/CWatermarkProjectFormat.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>

namespace {
// One check box of the form. The group number is a plain index into Groups and is used unchecked,
// so it must stay within that table.
struct TokenBox
{
    int group;
    const char *objectName;
    const char *text;
    const char *key; // the token flag's name, as the watermark project files also write it
};

// One titled frame of the form; rightColumn picks which of the two columns it is stacked in.
struct TokenGroup
{
    const char *objectName;
    const char *title;
    bool rightColumn;
};

// TokenBox::group counts these rows, so moving or inserting one shifts boxes into another frame
// unless their numbers follow. The titles are only marked for translation here; tr() translates
// them when the form is built.
const TokenGroup Groups[] = {
    {"grpFileNmae", QT_TRANSLATE_NOOP("CEXIFTemplate", "File Name"), false},
    {"grpSymbol", QT_TRANSLATE_NOOP("CEXIFTemplate", "Symbol"), false},
    {"grpImageSie", QT_TRANSLATE_NOOP("CEXIFTemplate", "Image Size"), false},
    {"grpEXIFInfo", QT_TRANSLATE_NOOP("CEXIFTemplate", "EXIF Information"), true},
    {"grpDateTime", QT_TRANSLATE_NOOP("CEXIFTemplate", "Date and Time"), true},
};

// A new token needs only a row here to get a box and a stored setting, but it reaches the
// watermark only if the project format has a binding with the same key. The keys are also the
// names in the settings file, so renaming one loses its stored state.
const TokenBox Boxes[] = {
    {0, "chkOriNameEx", QT_TRANSLATE_NOOP("CEXIFTemplate", "Original Name and Extension"), "OriNameExt"},
    {0, "chkOriName", QT_TRANSLATE_NOOP("CEXIFTemplate", "Original Name Only"), "OriName"},
    {0, "chkProNameEx", QT_TRANSLATE_NOOP("CEXIFTemplate", "Processed Name and Extention"), "ProNameExt"},
    {0, "chkProName", QT_TRANSLATE_NOOP("CEXIFTemplate", "Processed Name Only"), "ProName"},
    {1, "chkCircledC", QT_TRANSLATE_NOOP("CEXIFTemplate", "Circled C"), "Circle"},
    {1, "chkCircledR", QT_TRANSLATE_NOOP("CEXIFTemplate", "Circled R"), "CircledR"},
    {1, "chkTM", QT_TRANSLATE_NOOP("CEXIFTemplate", "TM Symbol"), "TMSymbol"},
    {2, "chkOriWidthHeight", QT_TRANSLATE_NOOP("CEXIFTemplate", "Original Width and Height"), "OriWidthHeight"},
    {2, "chkOriWidth", QT_TRANSLATE_NOOP("CEXIFTemplate", "Original Width Only"), "OriWidth"},
    {2, "chkOriHeight", QT_TRANSLATE_NOOP("CEXIFTemplate", "Original Height Only"), "OriHeight"},
    {2, "chkProWidthHeight", QT_TRANSLATE_NOOP("CEXIFTemplate", "Processed Width and Height"), "ProWidthHeight"},
    {2, "chkProWidth", QT_TRANSLATE_NOOP("CEXIFTemplate", "Processed Width Only"), "ProWidth"},
    {2, "chkProHeight", QT_TRANSLATE_NOOP("CEXIFTemplate", "Processed Height Only"), "ProHeight"},
    {3, "chkExpoMode", QT_TRANSLATE_NOOP("CEXIFTemplate", "Exposure Mode"), "ExposureMode"},
    {3, "chkExpoPro", QT_TRANSLATE_NOOP("CEXIFTemplate", "Exposure Program"), "ExposureProgram"},
    {3, "chkExpoTime", QT_TRANSLATE_NOOP("CEXIFTemplate", "Exposure Time"), "ExposureTime"},
    {3, "chkFlash", QT_TRANSLATE_NOOP("CEXIFTemplate", "Flash"), "Flash"},
    {3, "chkFNumber", QT_TRANSLATE_NOOP("CEXIFTemplate", "F-Number"), "FNumber"},
    {3, "chkFocalLength", QT_TRANSLATE_NOOP("CEXIFTemplate", "Focal Length"), "FocalLength"},
    {3, "chkImagePro", QT_TRANSLATE_NOOP("CEXIFTemplate", "Image Description"), "ImageDescription"},
    {3, "chkISOSpeed", QT_TRANSLATE_NOOP("CEXIFTemplate", "ISO Speed Rating"), "ISOSpeedRating"},
    {3, "chkCameraModel", QT_TRANSLATE_NOOP("CEXIFTemplate", "Camera Model"), "CameraModel"},
    {4, "chkCurDate1", QT_TRANSLATE_NOOP("CEXIFTemplate", "Current System Date (YY.MM.DD)"), "CurYYMMDD"},
    {4, "chkCurDate2", QT_TRANSLATE_NOOP("CEXIFTemplate", "Current System Date (DD.MM.YY)"), "CurDDMMYY"},
    {4, "chkCurDateTime", QT_TRANSLATE_NOOP("CEXIFTemplate", "Current System Time"), "CurSysTime"},
    {4, "chkExifDate1", QT_TRANSLATE_NOOP("CEXIFTemplate", "EXIF Date (YY.MM.DD)"), "EXIFYYMMDD"},
    {4, "chkExifDate2", QT_TRANSLATE_NOOP("CEXIFTemplate", "EXIF Date (DD.MM.YY)"), "EXIFDDMMYY"},
    {4, "chkExifTime", QT_TRANSLATE_NOOP("CEXIFTemplate", "EXIF Time"), "EXIFTime"},
};

// Reading and writing must use the same group, or saved ticks would not be found again.
const QString SettingsGroup = QStringLiteral("Exif");

// The watermark's setter for a token flag, shared with the project files that store the same flags.
const CIniBinding<CTextWatermark> *flagBinding(const QString &key)
{
    for (const CIniBinding<CTextWatermark> &binding : CWatermarkProjectFormat::textWatermarkKeys()) {
        if (binding.key == key)
            return &binding;
    }
    // applyToWatermark() skips a key without a binding.
    return nullptr;
}
} // namespace

CEXIFTemplate::CEXIFTemplate(CTextWatermark *textWatermark, QWidget *parent)
    : QDialog(parent)
    , m_pTextWatermark(textWatermark)
{
    // This must come before loadSettings(), which indexes m_checkBoxes; that list is empty until
    // the form is built.
    buildForm();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CUtils::darkDialogStyleSheet());
    loadSettings();
}

CEXIFTemplate::~CEXIFTemplate() = default;

void CEXIFTemplate::buildForm()
{
    setWindowTitle(tr("EXIF Template"));
    QList<QGroupBox *> groups;
    QList<QVBoxLayout *> groupLayouts;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // Both lists grow in table order, so a group's place in them equals its row number in Groups,
    // which the token loop below uses as its index.
    for (const TokenGroup &group : Groups) {
        auto *box = new QGroupBox(tr(group.title), this);
        box->setObjectName(QLatin1String(group.objectName));
        groups << box;
        groupLayouts << new QVBoxLayout(box);
        (group.rightColumn ? right : left)->addWidget(box);
    }
    left->addStretch(1);
    right->addStretch(1);
    for (const TokenBox &token : Boxes) {
        auto *check = new QCheckBox(tr(token.text), groups[token.group]);
        check->setObjectName(QLatin1String(token.objectName));
        groupLayouts[token.group]->addWidget(check);
        // Appending in table order is what ties m_checkBoxes[i] to keys()[i].
        m_checkBoxes << check;
    }

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widget"));
    strip->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the buttons inside the strip do not take on its
    // background picture.
    strip->setStyleSheet(QStringLiteral(
        "QWidget#widget{background-image: url(:/images/pelicanstone_images/MainWindow/ToolbarButtonBackgroundPushed.png);}"));
    auto *btnSave = new QPushButton(tr("Save Settings"), strip);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *btnOK = new QPushButton(tr("OK"), strip);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    auto *btnCancel = new QPushButton(tr("Cancel"), strip);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout(strip);
    buttons->addStretch(1);
    for (QPushButton *button : {btnSave, btnOK, btnCancel}) {
        // Neither a click nor the Tab key moves the focus to these buttons, so it stays with the
        // check boxes.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    connect(btnOK, &QPushButton::clicked, this, &CEXIFTemplate::onClickOK);
    connect(btnCancel, &QPushButton::clicked, this, &CEXIFTemplate::onClickCancel);
    connect(btnSave, &QPushButton::clicked, this, &CEXIFTemplate::onClickSave);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(strip);
    setFixedSize(539, 510);
}

QStringList CEXIFTemplate::keys()
{
    QStringList list;
    for (const TokenBox &token : Boxes)
        list << QLatin1String(token.key);
    return list;
}

// Looks the key up by its position in the table, so it works only once the form is built. An
// unknown key gives index -1 and so a null pointer, which the caller has to test.
QCheckBox *CEXIFTemplate::checkBox(const QString &key) const
{
    const int index = keys().indexOf(key);
    return index < 0 ? nullptr : m_checkBoxes.at(index);
}

bool CEXIFTemplate::readSetting(const QString &key)
{
    // Set beforehand, so the answer is false even if the reading function never runs.
    bool value = false;
    CAppSettings::readAppSettings([&](QSettings &settings) {
        settings.beginGroup(SettingsGroup);
        value = settings.value(key, false).toBool();
    });
    return value;
}

// Overwrites the state of every box, so ticks not yet saved are lost. The states come from the
// settings file alone; flags the watermark already holds are not shown.
void CEXIFTemplate::loadSettings()
{
    // One read of the file for all the boxes.
    const QStringList all = keys();
    // Starting from false leaves a box unticked when nothing could be read for it.
    QList<bool> values(all.size(), false);
    CAppSettings::readAppSettings([&](QSettings &settings) {
        settings.beginGroup(SettingsGroup);
        for (int i = 0; i < all.size(); ++i)
            values[i] = settings.value(all[i], false).toBool();
    });
    for (int i = 0; i < all.size(); ++i)
        m_checkBoxes[i]->setChecked(values[i]);
}

// Passes on unticked boxes too, as false, so a flag set by an earlier use of the dialog is cleared
// again.
void CEXIFTemplate::applyToWatermark()
{
    // Without a watermark the dialog can still edit the stored settings; OK then changes nothing.
    if (!m_pTextWatermark)
        return;
    const QStringList all = keys();
    for (int i = 0; i < all.size(); ++i) {
        if (const CIniBinding<CTextWatermark> *binding = flagBinding(all[i]))
            binding->store(*m_pTextWatermark, m_checkBoxes[i]->isChecked());
    }
}

bool CEXIFTemplate::saveSettings()
{
    // A damaged file is left as it is: it would be replaced by the little that could be read of it.
    const QStringList all = keys();
    return CAppSettings::editAppSettings([&](QSettings &settings) {
        settings.beginGroup(SettingsGroup);
        // Unticked boxes are written as false rather than left out, so an older true value does
        // not survive in the file.
        for (int i = 0; i < all.size(); ++i)
            settings.setValue(all[i], m_checkBoxes[i]->isChecked());
        settings.endGroup();
    });
}

void CEXIFTemplate::onClickOK()
{
    // The flag is the only sign of OK: close() ends a QDialog as rejected, so the value of exec()
    // is the same for OK and Cancel.
    m_bCancelled = false;
    applyToWatermark();
    close();
}

void CEXIFTemplate::onClickCancel()
{
    // Sets the flag again in case the same dialog object was closed with OK before. Settings
    // already saved with the Save button stay saved.
    m_bCancelled = true;
    close();
}

// Saving leaves the dialog open and the watermark untouched; only a failure is reported.
void CEXIFTemplate::onClickSave()
{
    if (!saveSettings())
        CUtils::showInformation(tr("The settings could not be saved: the settings file cannot be written."));
}
