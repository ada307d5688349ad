// Every caption is readable on its ground: the texts of the tool panels and the crop dialog, of the colour and
// file dialogs the panels and the export window open, of the questions and result boxes they and the senders show, and of the
// Flickr window's status stand out from what is
// painted behind them by at least the contrast of ordinary readable text (4.5 : 1). Disabled controls are
// left out: they are meant to look faint. A text field is not: what it shows is there to be read. The mark of
// every check box and radio button stands out from what the box shows without it (3 : 1, as any control's
// parts must), so the user sees which choice is on.
#include "ModalDialogs.h"
#include "PanelOpeners.h"
#include "WorkspaceEditPage.h"

#include "library/CMessageBoxes.h"
#include "output/CExportImages.h"
#include "output/core/CExportDestinations.h"
#include "publish/CFlickrWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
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

// How far a check box's or radio button's mark stands out: its indicator is drawn on and off, as the style
// (and the window's style sheet) draws it for that control, on the ground the control stands on; the
// pixels that differ show the mark in one picture and what is there without it in the other.
double markContrast(QAbstractButton *button, const QColor &ground, QColor *mark, QColor *without)
{
    const bool radio = qobject_cast<QRadioButton *>(button) != nullptr;
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                  &option, button);
    const auto draw = [&](QStyle::State state) {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(ground);
        QPainter painter(&image);
        painter.translate(-option.rect.topLeft());
        QStyleOptionButton each = option;
        each.state = (each.state & ~(QStyle::State_On | QStyle::State_Off)) | state;
        button->style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &each,
                                       &painter, button);
        return image;
    };
    const QImage on = draw(QStyle::State_On);
    const QImage off = draw(QStyle::State_Off);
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
            const double seen = markContrast(choice, ground, &mark, &without);
            if (seen < 3.0)
                faults << QStringLiteral("\"%1\": its mark %2 on %3 (%4 : 1)")
                              .arg(text.left(40), mark.name(), without.name())
                              .arg(seen, 0, 'f', 1);
        }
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
        const QStringList faults = unreadableTexts(opened);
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

QTEST_MAIN(TestReadableTexts)
#include "tst_readable_texts.moc"
