// Every caption is readable on its ground: the texts of the tool panels and the crop dialog, of the colour and
// file dialogs the panels and the export window open, of the questions and result boxes they and the senders show, and of the
// Flickr window's status stand out from what is
// painted behind them by at least the contrast of ordinary readable text (4.5 : 1). Disabled controls are
// left out: they are meant to look faint. A text field is not: what it shows is there to be read. The mark of
// every check box and radio button stands out from what the box shows without it (3 : 1, as any control's
// parts must), so the user sees which choice is on, and a ticked check box shows a tick rather than a filled
// square, which reads as an empty box. Every caption shows whole (the panels, the export and EXIF dialogs, the
// print progress and its title). The program runs on a 1600 x 1000 screen and, as <name>_1280x800, on a small one.
#include "ModalDialogs.h"
#include "OffscreenScreen.h"
#include "PanelOpeners.h"
#include "WorkspaceEditPage.h"

#include "library/CLibraryItemThumbnail.h"
#include "widgets/CMessageBoxes.h"
#include "library/CViewEXIFInformation.h"
#include "model/CImageInfo.h"
#include "output/CExportImages.h"
#include "output/core/CExportDestinations.h"
#include "publish/CFlickrWidget.h"
#include "workspace/CPrintActions.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHash>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QMouseEvent>

#include <cmath>
#include <memory>

namespace {
double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour most of the pixels show.
QColor mostCommon(const QList<QRgb> &pixels)
{
    QHash<QRgb, int> counts;
    for (QRgb pixel : pixels)
        ++counts[pixel];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// The colour most of the widget's area shows in the window's picture: the ground its text stands on.
QColor groundOf(const QWidget *widget, const QImage &window, const QWidget *top)
{
    const QRect area = QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()).intersected(window.rect());
    QList<QRgb> pixels;
    pixels.reserve(qMax(0, area.width() * area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            pixels.append(window.pixel(x, y));
    return mostCommon(pixels);
}

// A check box's or radio button's indicator, ticked (State_On) or not (State_Off), as the style (and the
// window's style sheet) draws it for that control, on the ground the control stands on.
QImage indicator(QAbstractButton *button, const QColor &ground, QStyle::State state)
{
    const bool radio = qobject_cast<QRadioButton *>(button) != nullptr;
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                  &option, button);
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.translate(-option.rect.topLeft());
    option.state = (option.state & ~(QStyle::State_On | QStyle::State_Off)) | state;
    button->style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option,
                                   &painter, button);
    return image;
}

// What is wrong with a ticked check box's look, or an empty text when it shows a tick. A box filled with the
// mark's colour is read the usual way as an empty one: the mark must leave most of the box as the unticked box
// shows it, and, being a tick, run from low on the left up to the right.
QString tickFault(const QImage &on, const QImage &off)
{
    // Inside the box's frame.
    const QRect inside = on.rect().adjusted(2, 2, -2, -2);
    int changed = 0;
    double topX = 0, bottomX = 0;
    int topCount = 0, bottomCount = 0;
    const int third = inside.height() / 3;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (on.pixel(x, y) == off.pixel(x, y))
                continue;
            ++changed;
            if (y < inside.top() + third) {
                topX += x;
                ++topCount;
            } else if (y > inside.bottom() - third) {
                bottomX += x;
                ++bottomCount;
            }
        }
    }
    const double share = double(changed) / (inside.width() * inside.height());
    if (share > 0.6)
        return QStringLiteral("the ticked box is filled (%1 % of it changes), no tick").arg(qRound(share * 100));
    if (topCount == 0 || bottomCount == 0 || topX / topCount <= bottomX / bottomCount)
        return QStringLiteral("the mark of the ticked box is no tick (nothing rising to the right)");
    return QString();
}

// How far a check box's or radio button's mark stands out: the pixels that differ between its indicator on
// and off show the mark in one picture and what is there without it in the other.
double markContrast(const QImage &on, const QImage &off, QColor *mark, QColor *without)
{
    QList<QRgb> onPixels;
    QList<QRgb> offPixels;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (on.pixel(x, y) != off.pixel(x, y)) {
                onPixels << on.pixel(x, y);
                offPixels << off.pixel(x, y);
            }
    if (onPixels.isEmpty())
        return 1.0;
    *mark = mostCommon(onPixels);
    *without = mostCommon(offPixels);
    return contrast(*mark, *without);
}

// The captions of the window (labels with text, check boxes, radio buttons, text fields) that read badly on
// their ground, and the marks of its check boxes and radio buttons that can hardly be seen, one line each;
// empty when all read well.
QStringList unreadableTexts(QWidget *window)
{
    QStringList faults;
    const QImage picture = window->grab().toImage();
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        auto *field = qobject_cast<QLineEdit *>(widget);
        // The text inside a spin box or a combo box switches off with it.
        if (field && (qobject_cast<QAbstractSpinBox *>(field->parentWidget()) || qobject_cast<QComboBox *>(field->parentWidget())))
            field = nullptr;
        if (!widget->isEnabled() && !field)
            continue;
        QString text;
        QPalette::ColorRole role = QPalette::WindowText;
        if (field) {
            text = field->text();
            role = QPalette::Text;
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Rich text names its own colours (the links of the tiles); pictures have no text.
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText || label->text().startsWith(QLatin1Char('<')))
                continue;
            text = label->text();
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            text = static_cast<QAbstractButton *>(widget)->text();
            role = widget->foregroundRole();
        } else {
            continue;
        }
        if (text.trimmed().isEmpty())
            continue;
        const QColor ink = widget->palette().color(widget->isEnabled() ? QPalette::Active : QPalette::Disabled, role);
        const QColor ground = groundOf(widget, picture, window);
        const double ratio = contrast(ink, ground);
        if (ratio < 4.5)
            faults << QStringLiteral("\"%1\": %2 on %3 (%4 : 1)")
                          .arg(text.left(40), ink.name(), ground.name())
                          .arg(ratio, 0, 'f', 1);
        auto *choice = qobject_cast<QAbstractButton *>(widget);
        if (!field && choice && choice->isCheckable()) {
            QColor mark;
            QColor without;
            const QImage on = indicator(choice, ground, QStyle::State_On);
            const QImage off = indicator(choice, ground, QStyle::State_Off);
            const double seen = markContrast(on, off, &mark, &without);
            if (seen < 3.0)
                faults << QStringLiteral("\"%1\": its mark %2 on %3 (%4 : 1)")
                              .arg(text.left(40), mark.name(), without.name())
                              .arg(seen, 0, 'f', 1);
            const QString tick = qobject_cast<QCheckBox *>(choice) ? tickFault(on, off) : QString();
            if (!tick.isEmpty())
                faults << QStringLiteral("\"%1\": %2").arg(text.left(40), tick);
        }
    }
    return faults;
}

// Whether the widget is clipped by one of its parents up to the window. A scroll area's contents are left
// out: what lies beyond its view is reached by scrolling.
bool clippedByAParent(const QWidget *widget, const QWidget *window)
{
    QRect area = widget->rect();
    for (const QWidget *child = widget; child != window && child->parentWidget(); child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        if (qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) && parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return false;
        area = QRect(child->mapToParent(area.topLeft()), area.size());
        if (!parent->rect().contains(area))
            return true;
    }
    return false;
}

// The captions of the window that do not show whole, one line each: a label, check box or radio button
// narrower or lower than its text needs, or reaching outside what its parents show. Empty when all are whole.
QStringList cutCaptions(QWidget *window)
{
    QStringList faults;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        QString text;
        QSize needed;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Pictures have no text; rich text is a link that shortens itself and shows the rest in its tip.
            if (label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText
                || label->text().startsWith(QLatin1Char('<')))
                continue;
            text = label->text();
            needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            text = static_cast<QAbstractButton *>(widget)->text();
            if (text.trimmed().isEmpty())
                continue;
            needed = widget->sizeHint();
        } else {
            continue;
        }
        const QString name = QStringLiteral("\"%1\"").arg(text.left(40).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (widget->width() < needed.width() || widget->height() < needed.height())
            faults << QStringLiteral("%1: %2 x %3 of the %4 x %5 it needs")
                          .arg(name)
                          .arg(widget->width())
                          .arg(widget->height())
                          .arg(needed.width())
                          .arg(needed.height());
        else if (clippedByAParent(widget, window))
            faults << QStringLiteral("%1: partly outside what its parents show").arg(name);
    }
    return faults;
}

// The faults of the next message box, found while it shows; it is then closed.
void checkNextMessageBox(QStringList *faults, bool *seen)
{
    ModalDialogs::onNextModal([faults, seen](QWidget *box) {
        *seen = true;
        *faults = unreadableTexts(box);
        box->close();
    });
}
// What a dialog showed; shared, so a dialog that comes late finds it still there.
struct SeenDialog {
    QString dialogClass;
    QStringList faults;
};

// The faults of the next dialog, found while it shows; it is then cancelled.
std::shared_ptr<SeenDialog> checkNextDialog()
{
    const auto seen = std::make_shared<SeenDialog>();
    ModalDialogs::whenShown("QDialog", [seen](QWidget *dialog) {
        seen->dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        seen->faults = unreadableTexts(dialog);
        if (!qEnvironmentVariableIsEmpty("PELICANSTONE_SCREENSHOT_DIR"))
            dialog->grab().save(qEnvironmentVariable("PELICANSTONE_SCREENSHOT_DIR") + QLatin1Char('/')
                                + seen->dialogClass + QStringLiteral(".png"));
        static_cast<QDialog *>(dialog)->reject();
    });
    return seen;
}
} // namespace

class TestReadableTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(pelicanstone); }

    void panelCaptions_data()
    {
        QTest::addColumn<QString>("panel");
        for (const QString &panel : PanelOpeners::names())
            QTest::newRow(qPrintable(panel)) << panel;
    }

    void panelCaptions()
    {
        QFETCH(QString, panel);
        WorkspaceEditPage page({QSize(300, 200)});
        page.workspace.show();
        QWidget *opened = PanelOpeners::open(page.workspace, panel);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        if (!qEnvironmentVariableIsEmpty("PELICANSTONE_SCREENSHOT_DIR"))
            opened->grab().save(qEnvironmentVariable("PELICANSTONE_SCREENSHOT_DIR") + QLatin1Char('/') + panel + QStringLiteral(".png"));
        const QStringList faults = unreadableTexts(opened) + cutCaptions(opened);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void exportDialog()
    {
        // Its four ticked options show their ticks, and every caption is whole.
        CExportImages exportWindow;
        exportWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&exportWindow));
        if (!qEnvironmentVariableIsEmpty("PELICANSTONE_SCREENSHOT_DIR"))
            exportWindow.grab().save(qEnvironmentVariable("PELICANSTONE_SCREENSHOT_DIR") + QStringLiteral("/export.png"));
        const QStringList faults = unreadableTexts(&exportWindow) + cutCaptions(&exportWindow);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void exifDialogWithALongDescription()
    {
        // A description of two lines, and one of many words on one, show whole beside their captions.
        CLibraryItemThumbnail photo;
        CImageInfo *record = photo.getImageInfo();
        record->setFileName(QStringLiteral("harbour_at_dusk_from_the_old_lighthouse.jpg"));
        record->setImageDescription(QStringLiteral("The harbour at dusk\nfrom the old lighthouse"));
        record->setCopyright(QStringLiteral("(c) 2024 Pelican Photo Club, all rights reserved, no reuse without leave"));
        record->setCameraModel(QStringLiteral("Heron 5"));
        CViewEXIFInformation dialog(&photo, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (!qEnvironmentVariableIsEmpty("PELICANSTONE_SCREENSHOT_DIR"))
            dialog.grab().save(qEnvironmentVariable("PELICANSTONE_SCREENSHOT_DIR") + QStringLiteral("/exif.png"));
        const QStringList faults = unreadableTexts(&dialog) + cutCaptions(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The window fits on the screen.
        QVERIFY(dialog.screen()->availableGeometry().height() >= dialog.frameGeometry().height());
    }

    void printProgressTitle()
    {
        // A window manager's title bar holds the title beside an icon and three buttons; the window is wide
        // enough for the whole title in the bold face title bars use.
        QWidget parent;
        const std::unique_ptr<QProgressDialog> progress = CPrintActions::progressWindow(3, &parent);
        progress->show();
        QVERIFY(QTest::qWaitForWindowExposed(progress.get()));
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int titleRoom = QFontMetrics(bold).horizontalAdvance(progress->windowTitle()) + 4 * 24 + 24;
        QVERIFY2(progress->width() >= titleRoom, qPrintable(QStringLiteral("%1 < %2").arg(progress->width()).arg(titleRoom)));
        const QStringList faults = cutCaptions(progress.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void dialogsAPanelOpens_data()
    {
        QTest::addColumn<QString>("panel");
        // The controls pressed in turn, as the user would; the last one opens the dialog.
        QTest::addColumn<QStringList>("presses");
        QTest::newRow("text colour swatch") << QStringLiteral("text watermark") << QStringList{QStringLiteral("lblFontColor")};
        QTest::newRow("shadow colour swatch in the effects window")
            << QStringLiteral("text watermark") << QStringList{QStringLiteral("btnMoreEffects"), QStringLiteral("chkShadow"), QStringLiteral("lblShadowColor")};
        QTest::newRow("frame colour well") << QStringLiteral("frame") << QStringList{QStringLiteral("radColor"), QStringLiteral("frmModeColor")};
        QTest::newRow("Add Font") << QStringLiteral("text watermark") << QStringList{QStringLiteral("btnAddFont")};
        QTest::newRow("watermark picture") << QStringLiteral("image watermark") << QStringList{QStringLiteral("btnAdd")};
        QTest::newRow("frame pattern picture") << QStringLiteral("frame") << QStringList{QStringLiteral("radPattern"), QStringLiteral("btnAdd")};
    }

    void dialogsAPanelOpens()
    {
        QFETCH(QString, panel);
        QFETCH(QStringList, presses);
        WorkspaceEditPage page({QSize(300, 200)});
        page.workspace.show();
        QWidget *opened = PanelOpeners::open(page.workspace, panel);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        const auto seen = checkNextDialog();
        for (const QString &name : presses) {
            auto *control = opened->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(control->isEnabled(), qPrintable(name));
            if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                button->click();
                continue;
            }
            // A swatch opens its dialog on the press.
            const QPointF inside(control->width() / 2, control->height() / 2);
            QMouseEvent press(QEvent::MouseButtonPress, inside, control->mapToGlobal(inside), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control, &press);
        }
        QVERIFY2(!seen->dialogClass.isEmpty(), "no dialog opened");
        QVERIFY2(seen->faults.isEmpty(), qPrintable(seen->dialogClass + QLatin1Char('\n') + seen->faults.join(QLatin1Char('\n'))));
    }

    void exportFolderChooser()
    {
        // The export window is dark with light captions; its folder chooser is not.
        CExportImages exportWindow;
        exportWindow.cmbExportTo->setCurrentIndex(CExportDestinations::SpecificFolder);
        exportWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&exportWindow));
        const auto seen = checkNextDialog();
        exportWindow.btnChoose->click();
        QVERIFY2(!seen->dialogClass.isEmpty(), "no dialog opened");
        QVERIFY2(seen->faults.isEmpty(), qPrintable(seen->dialogClass + QLatin1Char('\n') + seen->faults.join(QLatin1Char('\n'))));
    }

    void aPanelsQuestionAndAResultBox()
    {
        WorkspaceEditPage page({QSize(300, 200)});
        page.workspace.show();
        QWidget *frame = PanelOpeners::open(page.workspace, QStringLiteral("frame"));
        QVERIFY(frame);
        QStringList faults;
        bool seen = false;
        // The frame panel's template question stands on the panel and takes its style.
        checkNextMessageBox(&faults, &seen);
        CMessageBoxes::askYesNo(frame, QStringLiteral("Do you wish to resize your image to fit the frame you've selected?"));
        QVERIFY(seen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // A sender's result box has no parent.
        seen = false;
        checkNextMessageBox(&faults, &seen);
        CMessageBoxes::showInformation(QStringLiteral("Upload unsuccesful.\n1 of 2 photos were uploaded."));
        QVERIFY(seen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void flickrStatus()
    {
        // Nothing answers at this address: the status says so at once.
        qputenv("PELICANSTONE_WEBSERVICE_ROOT", "https://127.0.0.1:9");
        CFlickrWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Error")), 30000);
        const QStringList faults = unreadableTexts(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        qunsetenv("PELICANSTONE_WEBSERVICE_ROOT");
    }
};

PELICANSTONE_TEST_MAIN_ON_TEST_SCREEN(TestReadableTexts)
#include "tst_readable_texts.moc"
