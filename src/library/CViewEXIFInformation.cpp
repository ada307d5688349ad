/*
 * Builds one row of labels per entry of a constant table and refills the value labels whenever the
 * dialog turns to another photo. The table position ties everything together: setupUi appends to
 * m_rows in table order, and captions and values are later looked up in both lists by the same
 * index. A photo enters through setItem, which moves the deletion watch, stores the tile and fills
 * the rows; step searches the model's selected entries and goes through setItem too. A completed
 * refill ends in fitHeight, because wrapped text changes the height needed. setupUi must run
 * before any of this, as the other methods use its widgets unchecked.
 */
#include "library/CViewEXIFInformation.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "storage/CStyleSheets.h"

#include <QBoxLayout>
#include <QDebug>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

Q_LOGGING_CATEGORY(lcViewEXIFInformation, "pelicanstone.library", QtWarningMsg)

namespace {
// One table entry holds only literals and a function, no photo state, so one constant table serves
// every dialog. The lambdas below capture nothing, which is what lets them convert to the plain
// function pointer.
struct FieldRow
{
    const char *nameObject;
    // Source text, not yet translated: QT_TRANSLATE_NOOP only marks it for extraction.
    // retranslateUi passes it to tr(), which looks it up under the class name, so the context
    // written in the table must stay equal to that name.
    const char *caption;
    const char *valueObject;
    QString (*value)(const CImageInfo &);
};

// Gives plain digits without the grouping of a locale, so 4000 becomes "4000". Zero shows as "0"
// rather than as an empty value.
QString number(int value)
{
    return QString::asprintf("%d", value);
}

// The rows top to bottom: the name label, its caption, the value label and the record value it shows.
const FieldRow FieldRows[] = {
    {"lblName", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Image Name:"), "lblNameText",
     [](const CImageInfo &r) { return r.getFileName(); }},
    {"lblArtist", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Artist:"), "lblArtistText",
     [](const CImageInfo &r) { return r.getArtist(); }},
    {"lblCopyright", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Copyright:"), "lblCopyrightText",
     [](const CImageInfo &r) { return r.getCopyright(); }},
    {"lblDateTime", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Date/Time:"), "lblDateTimeText",
     [](const CImageInfo &r) { return r.getDateTime(); }},
    {"lblImageHeight", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Image Height:"), "lblImageHeightText",
     [](const CImageInfo &r) { return number(r.getImageHeight()); }},
    {"lblImageWidth", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Image Width:"), "lblImageWidthText",
     [](const CImageInfo &r) { return number(r.getImageWidth()); }},
    {"lblVersion", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Version:"), "lblVersionText",
     [](const CImageInfo &r) { return r.getVersion(); }},
    {"lblEXMode", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Exposure Mode:"), "lblEXModeText",
     [](const CImageInfo &r) { return r.getExposureMode(); }},
    {"lblEXPro", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Exposure Program:"), "lblEXProText",
     [](const CImageInfo &r) { return r.getExposureProgram(); }},
    {"lblEXTime", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Exposure Time:"), "lblEXTimeText",
     [](const CImageInfo &r) { return r.getExposureTime(); }},
    {"lblFlash", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Flash:"), "lblFlashText",
     [](const CImageInfo &r) { return r.getFlash(); }},
    {"lblFNumber", QT_TRANSLATE_NOOP("CViewEXIFInformation", "F-Number:"), "lblFNumberText",
     [](const CImageInfo &r) { return r.getFNumber(); }},
    {"lblFLength", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Focal Length:"), "lblFLengthText",
     [](const CImageInfo &r) { return r.getFocalLength(); }},
    {"lblImageDes", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Image Description:"), "lblImageDesText",
     [](const CImageInfo &r) { return r.getImageDescription(); }},
    {"lblISOSpeed", QT_TRANSLATE_NOOP("CViewEXIFInformation", "ISO Speed Ratings:"), "lblISOSpeedText",
     [](const CImageInfo &r) { return r.getIsoSpeed(); }},
    {"lblMake", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Make:"), "lblMakeText",
     [](const CImageInfo &r) { return r.getMake(); }},
    {"lblMetering", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Metering Mode:"), "lblMeteringText",
     [](const CImageInfo &r) { return r.getMeteringMode(); }},
    {"lblCamera", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Camera Model:"), "lblCameraText",
     [](const CImageInfo &r) { return r.getCameraModel(); }},
    {"lblOriginalDateTime", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Original Date/Time:"),
     "lblOriginalDateTimeText", [](const CImageInfo &r) { return r.getDateTimeOriginal(); }},
    {"lblXRes", QT_TRANSLATE_NOOP("CViewEXIFInformation", "X Resolution:"), "lblXResText",
     [](const CImageInfo &r) { return r.getExifResolutionX(); }},
    {"lblYReg", QT_TRANSLATE_NOOP("CViewEXIFInformation", "Y Resolution:"), "lblYRegText",
     [](const CImageInfo &r) { return r.getExifResolutionY(); }},
};
} // namespace

// The order matters: setupUi creates the labels and btnWidget, which the style sheet and setItem
// then use. The object name set in setupUi is replaced here, so the finished dialog answers to
// "this".
CViewEXIFInformation::CViewEXIFInformation(CLibraryItemThumbnail *item, QWidget *parent)
    : QDialog(parent)
{
    setupUi();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    btnWidget->setStyleSheet(QStringLiteral(
        "QWidget#btnWidget{background-image: url(:/images/pelicanstone_images/MainWindow/ToolbarButtonBackgroundPushed.png);}"));
    // With a null item fillValues returns early, and the rows keep the "No Value" texts that
    // setupUi has already put there.
    setItem(item);
    connect(btnNext, &QPushButton::clicked, this, &CViewEXIFInformation::onClickNext);
    connect(btnPrevious, &QPushButton::clicked, this, &CViewEXIFInformation::onClickPrevious);
}

CViewEXIFInformation::~CViewEXIFInformation() = default;

void CViewEXIFInformation::setupUi()
{
    setObjectName(QStringLiteral("CViewEXIFInformation"));
    setFixedWidth(DialogWidth);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);

    // Each value stands in one row with its name and takes the lines it needs; rows longer than the screen
    // has room for scroll. Two separate columns of labels let a value of two lines squeeze into one row and
    // push every value after it out of line with its name.
    m_pRowsArea = new QScrollArea(this);
    m_pRowsArea->setObjectName(QStringLiteral("rowsArea"));
    m_pRowsArea->setFrameShape(QFrame::NoFrame);
    // The area sizes the rows widget to its viewport, so long values wrap at that width and only
    // vertical scrolling is needed.
    m_pRowsArea->setWidgetResizable(true);
    m_pRowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pRowsArea->viewport()->setAutoFillBackground(false);
    auto *rowsWidget = new QWidget(m_pRowsArea);
    rowsWidget->setObjectName(QStringLiteral("rows"));
    m_pRows = new QGridLayout(rowsWidget);
    m_pRows->setHorizontalSpacing(6);
    m_pRows->setContentsMargins(25, 5, 5, 5);
    // The value column takes all spare width; the name column stays as wide as its widest caption.
    m_pRows->setColumnStretch(1, 1);
    // The append order here is what makes m_rows, the grid lines and FieldRows share one index.
    // Inserting a row anywhere but in the table would pair captions with the wrong values.
    for (const FieldRow &field : FieldRows) {
        ValueRow row;
        row.nameLabel = new QLabel(rowsWidget);
        row.nameLabel->setObjectName(QLatin1String(field.nameObject));
        row.valueLabel = new QLabel(rowsWidget);
        row.valueLabel->setObjectName(QLatin1String(field.valueObject));
        row.valueLabel->setWordWrap(true);
        // Text from a photo's record may contain characters that look like markup; as plain text,
        // "<b>" is shown as typed instead of being interpreted.
        row.valueLabel->setTextFormat(Qt::PlainText);
        row.valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int line = int(m_rows.size());
        m_pRows->addWidget(row.nameLabel, line, 0, Qt::AlignLeft | Qt::AlignTop);
        m_pRows->addWidget(row.valueLabel, line, 1);
        m_rows.append(row);
    }
    // The version is never read from a photo.
    findChild<QLabel *>(QStringLiteral("lblVersion"))->setEnabled(false);
    // The grid layout is already installed on the widget, as the scroll area needs in order to
    // size it. setWidget also turns automatic background filling on, so the call turning it off
    // has to come afterwards.
    m_pRowsArea->setWidget(rowsWidget);
    // The scroll area paints its widget's ground light; the rows stand on the dialog's dark ground.
    rowsWidget->setAutoFillBackground(false);
    page->addWidget(m_pRowsArea, 1);

    btnWidget = new QWidget(this);
    btnWidget->setObjectName(QStringLiteral("btnWidget"));
    auto *buttons = new QHBoxLayout(btnWidget);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes the free width and pushes both buttons to the right.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnPrevious = new QPushButton(btnWidget);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    buttons->addWidget(btnPrevious);
    btnNext = new QPushButton(btnWidget);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    buttons->addWidget(btnNext);
    page->addWidget(btnWidget);

    // Comes last because it writes to the labels and both buttons and, through showNoValues,
    // measures btnWidget.
    retranslateUi();
}

// Works out the pixel width available to a value, shortens only the words that cannot fit, and
// puts the text back together. It does not adjust the dialog's height; callers do that once after
// the last row.
void CViewEXIFInformation::showValue(const ValueRow &row, const QString &value)
{
    // The room the value has beside the names, a scroll bar kept free.
    int namesWidth = 0;
    // The grid gives its first column one width for all rows, so the widest name counts, not the
    // name of this row.
    for (const ValueRow &each : std::as_const(m_rows))
        namesWidth = qMax(namesWidth, each.nameLabel->sizeHint().width());
    const QMargins margins = m_pRows->contentsMargins();
    // The margins and spacing leave 350 - 25 - 5 - 6 = 314 pixels. With names 120 wide and a
    // scroll bar of 14, for example, a word may take 180.
    const int room = DialogWidth - margins.left() - margins.right() - m_pRows->horizontalSpacing() - namesWidth
        - m_pRowsArea->verticalScrollBar()->sizeHint().width();
    // Lines wrap at spaces; a word wider than the room (a long file name) loses its middle instead of its end,
    // and shows whole in the tooltip.
    const QFontMetrics metrics(row.valueLabel->font());
    // Splitting at line breaks and then at single spaces keeps empty parts, so blank lines and
    // repeated spaces survive the joining. An empty value gives one empty line and clears the
    // label.
    QStringList lines = value.split(QLatin1Char('\n'));
    bool shortened = false;
    for (QString &line : lines) {
        QStringList words = line.split(QLatin1Char(' '));
        for (QString &word : words) {
            // A word exactly as wide as the room stays whole.
            if (metrics.horizontalAdvance(word) > room) {
                word = metrics.elidedText(word, Qt::ElideMiddle, room);
                shortened = true;
            }
        }
        line = words.join(QLatin1Char(' '));
    }
    row.valueLabel->setText(lines.join(QLatin1Char('\n')));
    // The empty string removes a tooltip left by the previous photo when nothing was shortened
    // this time.
    row.valueLabel->setToolTip(shortened ? value : QString());
}

// Must run after the labels have their texts, since the height is computed from how those texts
// wrap at the width left beside the scroll bar.
void CViewEXIFInformation::fitHeight()
{
    // As tall as the rows need, never less than the dialog always had, and never taller than the screen.
    const int rowsHeight = m_pRows->totalHeightForWidth(DialogWidth - m_pRowsArea->verticalScrollBar()->sizeHint().width());
    // Rows of 600, spacing 6 and buttons of 30 give 636; rows of 300 give 336, which is raised to
    // 460.
    int height = qMax(MinimumHeight, rowsHeight + layout()->spacing() + btnWidget->sizeHint().height());
    // The screen limit is applied last and so wins over the minimum: 500 available pixels give
    // 440. Without a primary screen there is no limit.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        height = qMin(height, screen->availableGeometry().height() - TitleBarRoom);
    setFixedHeight(height);
}

// Besides the captions this resets every value to "No Value", so with a photo on show fillValues
// has to follow it.
void CViewEXIFInformation::retranslateUi()
{
    setWindowTitle(tr("View EXIF Information"));
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i).nameLabel->setText(tr(FieldRows[i].caption));
    showNoValues();
    btnPrevious->setText(tr("Previous"));
    btnNext->setText(tr("Next"));
}

void CViewEXIFInformation::showNoValues()
{
    for (const ValueRow &row : std::as_const(m_rows))
        showValue(row, tr("No Value"));
    // This row has its own translatable text with a leading space, so it is set after the loop,
    // replacing what the loop wrote.
    findChild<QLabel *>(QStringLiteral("lblMakeText"))->setText(tr(" No Value"));
    fitHeight();
}

void CViewEXIFInformation::setItem(CLibraryItemThumbnail *item)
{
    // Without this, deleting the photo shown earlier would blank the dialog while it shows another
    // one.
    if (m_item)
        disconnect(m_item, &QObject::destroyed, this, &CViewEXIFInformation::onItemDeleted);
    m_item = item;
    if (item)
        connect(item, &QObject::destroyed, this, &CViewEXIFInformation::onItemDeleted);
    fillValues();
}

void CViewEXIFInformation::fillValues()
{
    // Returns without touching the labels; clearing them is the job of showNoValues.
    if (!m_item) {
        qCDebug(lcViewEXIFInformation) << "CViewEXIFInformation::fillValues:CLibraryItemThumbnail m_item is NULL";
        return;
    }
    const CImageInfo *record = m_item->getImageInfo();
    for (int i = 0; i < m_rows.size(); ++i)
        showValue(m_rows.at(i), FieldRows[i].value(*record));
    fitHeight();
}

// Runs from the destroyed signal, when only the QObject part of the tile is left, so nothing here
// may read the tile.
void CViewEXIFInformation::onItemDeleted()
{
    // The values belonged to a photo that is gone; the dialog must not go on presenting them as current.
    m_item = nullptr;
    showNoValues();
}

// Finds the entry of the current photo, then walks from it in the given direction without wrapping
// round. With entries A, B, C and B's photo deleted, Next on A skips index 1 and returns C; Next
// on C runs out of range and returns null.
CViewerThumbnail *CViewEXIFInformation::step(ButtonType type)
{
    CAppModel *model = CAppModel::getInstance();
    if (!model || !m_item)
        return nullptr;
    const QList<CViewerThumbnail *> entries = model->getSelectedImages();
    const int direction = type == Next ? 1 : -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->getLibItemThumbnail() != m_item)
            continue;
        // An entry whose photo was deleted is passed over: there is nothing of it to show.
        for (int j = i + direction; j >= 0 && j < entries.size(); j += direction) {
            CViewerThumbnail *neighbour = entries.at(j);
            if (!neighbour->getLibItemThumbnail())
                continue;
            // The dialog already shows the new photo when the entry is returned, so listeners of
            // the step signal find it up to date.
            setItem(neighbour->getLibItemThumbnail());
            return neighbour;
        }
    }
    return nullptr;
}

// The signal goes out only after a real move; a click at either end of the list changes nothing
// and tells nobody.
void CViewEXIFInformation::stepAndNotify(ButtonType type)
{
    if (CViewerThumbnail *entry = step(type))
        emit notifyNextPrevious(entry);
}

void CViewEXIFInformation::onClickNext()
{
    stepAndNotify(Next);
}

void CViewEXIFInformation::onClickPrevious()
{
    stepAndNotify(Previous);
}
