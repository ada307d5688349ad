// The colour swatch of the text watermark editor: starts grey, shows a colour without announcing it, opens
// the colour dialog on the colour it shows, takes and announces a picked colour, ignores a cancelled dialog,
// and a disabled swatch opens nothing. It shows its colour on the editor's dark style.
#include "ModalDialogs.h"

#include "panels/CColorLabel.h"
#include "panels/CTextWatermarkWidget.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>

class TestColorLabel : public QObject
{
    Q_OBJECT

private slots:
    void showsAColourWithoutAnnouncingIt()
    {
        CColorLabel swatch;
        QVERIFY(!swatch.parentWidget());
        QVERIFY(swatch.text().isEmpty());
        QCOMPARE(swatch.labelColor(), QColor(Qt::gray));
        QSignalSpy announced(&swatch, &CColorLabel::setColor);
        swatch.setLabelColor(Qt::white);
        QCOMPARE(swatch.labelColor(), QColor(Qt::white));
        QCOMPARE(announced.count(), 0);
    }

    void aClickPicksAColour()
    {
        CColorLabel swatch;
        swatch.resize(50, 20);
        swatch.setLabelColor(Qt::red);
        QSignalSpy announced(&swatch, &CColorLabel::setColor);

        // Cancelled: nothing changes. The dialog offers the colour the swatch shows.
        QColor offered;
        ModalDialogs::onNextModal([&offered](QWidget *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            offered = colours->currentColor();
            colours->reject();
        });
        QTest::mouseClick(&swatch, Qt::LeftButton);
        QCOMPARE(offered, QColor(Qt::red));
        QCOMPARE(announced.count(), 0);
        QCOMPARE(swatch.labelColor(), QColor(Qt::red));

        ModalDialogs::onNextModal([](QWidget *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            colours->setCurrentColor(Qt::blue);
            colours->accept();
        });
        QTest::mouseClick(&swatch, Qt::RightButton);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(swatch.labelColor(), QColor(Qt::blue));
    }

    void theEditorsSwatchesShowTheirColours()
    {
        // On the editor's dark style sheet the swatch is painted in its colour, not in the window's ground.
        CTextWatermarkWidget editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        for (const char *name : {"lblFontColor", "lblShadowColor", "lblBackgroundColor"}) {
            auto *swatch = editor.findChild<CColorLabel *>(QLatin1String(name));
            QVERIFY2(swatch, name);
            swatch->setLabelColor(QColor(200, 30, 40));
            const QImage shown = swatch->grab().toImage();
            QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(200, 30, 40));
        }
    }

    void aDisabledSwatchOpensNothing()
    {
        CColorLabel swatch;
        swatch.resize(50, 20);
        swatch.setEnabled(false);
        QSignalSpy announced(&swatch, &CColorLabel::setColor);
        // Were the dialog to open, the click would wait for it: the handler then closes it and tells.
        bool opened = false;
        ModalDialogs::onNextModal([&opened](QWidget *dialog) {
            opened = true;
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QTest::mouseClick(&swatch, Qt::LeftButton);
        QVERIFY(!opened);
        QCOMPARE(announced.count(), 0);
    }
};

QTEST_MAIN(TestColorLabel)
#include "tst_color_label.moc"
