// The two standard message boxes: their answers and the program's look, and long texts on a laptop's screen
// of 1280 x 800 pixels.

#include "ModalDialogs.h"
#include "OffscreenScreen.h"

#include "widgets/CMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBoundaryFinder>

// Opens the yes/no question and the information box for real and checks what they return, how they
// look and how they fit the screen. The box functions return only once the box is answered, so a
// test first registers a handler with ModalDialogs::whenShown, then opens the box. The handler
// reads the live box into the test's local variables and presses a button, which lets the blocked
// call return. The comparisons follow on those copies, when the box is gone. The _data functions
// supply the rows for the tests of the same name.
class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    // Registers the compiled-in resources by name once, before the first test; Qt needs this when
    // they are linked from a static library.
    void initTestCase() { Q_INIT_RESOURCE(pelicanstone); }

    void askYesNoAnswers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << int(CMessageBoxes::ConfirmYes);
        QTest::newRow("No") << int(QMessageBox::No) << int(CMessageBoxes::ConfirmNo);
        // NoButton stands for a box that ends without a click, which must count neither as Yes nor
        // as No.
        QTest::newRow("closed by the program") << int(QMessageBox::NoButton) << int(CMessageBoxes::ConfirmNeither);
    }

    void askYesNoAnswers()
    {
        QFETCH(int, button);
        QWidget parent;
        QString title;
        QString text;
        bool looksRight = false;
        QWidget *shownParent = nullptr;
        // The handler only records. A failing QCOMPARE in here would return from the lambda alone,
        // before the click, and leave the box open with askYesNo still waiting.
        ModalDialogs::whenShown("QMessageBox", [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            title = box->windowTitle();
            text = box->text();
            shownParent = box->parentWidget();
            // button() gives null for a standard button the box lacks, so the two lookups and the
            // count of 2 together mean exactly Yes and No, with no details button for so short a
            // text.
            looksRight = box->objectName() == QLatin1String("msgBox")
                         && box->styleSheet().contains(QLatin1String("QMessageBox#msgBox{background-color: rgb(76, 76, 76);}"))
                         && !box->windowIcon().isNull() && box->button(QMessageBox::Yes)
                         && box->button(QMessageBox::No) && box->buttons().size() == 2;
            // There is no button to look up for NoButton, so the box is ended directly with result
            // 0.
            if (button == QMessageBox::NoButton)
                box->done(0);
            else
                box->button(QMessageBox::StandardButton(button))->click();
        });
        // QTEST compares the answer with the row's "expected" column: the row "No" clicks No and
        // must get ConfirmNo.
        QTEST(CMessageBoxes::askYesNo(&parent, QStringLiteral("Delete the library \"Été\"?")), "expected");
        QCOMPARE(title, QStringLiteral("Pelicanstone"));
        QCOMPARE(text, QStringLiteral("Delete the library \"Été\"?"));
        QCOMPARE(shownParent, &parent);
        QVERIFY(looksRight);
    }

    void informationIsApplicationModalAndOnTop()
    {
        // The start values are the opposite of what is expected, so the test also fails if the
        // handler never ran.
        Qt::WindowModality modality = Qt::NonModal;
        bool onTop = false;
        bool parentless = false;
        Qt::TextFormat format = Qt::AutoText;
        ModalDialogs::whenShown("QMessageBox", [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            modality = box->windowModality();
            format = box->textFormat();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            parentless = box->parentWidget() == nullptr;
            box->button(QMessageBox::Ok)->click();
        });
        // A service's reply in the text is shown as the text it is, its markup never rendered.
        CMessageBoxes::showInformation(QStringLiteral("Error::a.jpg: <b>Invalid</b> <a href=\"x\">image</a>"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(modality, Qt::ApplicationModal);
        QVERIFY(onTop);
        QVERIFY(parentless);
    }

    void longTextsStayWithinTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("askYesNo");
        // One line of more than 13,000 characters without a line break: its height comes from
        // wrapping alone.
        const QString report = QStringLiteral("IMG_0042.jpg \u2192 IMG_0042.jpg: The EXIF data of IMG_0042.jpg was not "
                                              "written: exiv2 ended with code 1: ")
            + QStringLiteral("Warning: Directory Canon has an unexpected next pointer; ignored. ").repeated(200);
        QTest::newRow("one runaway report") << report << false;
        QStringList many;
        // The number is padded to four digits, so i = 7 gives IMG_0007.jpg. Here the height comes
        // from 400 short lines.
        for (int i = 0; i < 400; ++i)
            many << QStringLiteral("IMG_%1.jpg: the photo file no longer exists").arg(i, 4, 10, QLatin1Char('0'));
        QTest::newRow("hundreds of lines") << many.join(u'\n') << false;
        // Both causes at once: 40 lines, each with over 640 characters of markup, put through the
        // question box instead of the information box.
        QStringList long40;
        for (int i = 0; i < 40; ++i)
            long40 << QStringLiteral("Error::a%1.jpg: ").arg(i) + QStringLiteral("<error code=\"5\">Invalid</error> ").repeated(20);
        QTest::newRow("a service's long lines, asked") << long40.join(u'\n') << true;
    }

    // A text far longer than the screen holds is cut in the box, which stays within the screen with its
    // buttons in reach, its details opened or not; the whole text is in the details.
    void longTextsStayWithinTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(bool, askYesNo);
        QRect area;
        int closedHeight = 0;
        int openHeight = 0;
        QString shown;
        QString details;
        ModalDialogs::whenShown("QMessageBox", [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            area = box->screen()->availableGeometry();
            // The frame geometry counts the window's frame too, which must also fit on the screen.
            closedHeight = box->frameGeometry().height();
            shown = box->text();
            details = box->detailedText();
            // Qt gives its details button the ActionRole, while Yes, No and Ok have other roles,
            // so this click opens the details without answering the box.
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    button->click(); // "Show Details..."
            }
            // The box takes its new size while events are handled; measured before that,
            // openHeight could still be the closed height.
            QApplication::processEvents();
            openHeight = box->frameGeometry().height();
            box->button(askYesNo ? QMessageBox::No : QMessageBox::Ok)->click();
        });
        if (askYesNo)
            QCOMPARE(CMessageBoxes::askYesNo(nullptr, text), int(CMessageBoxes::ConfirmNo));
        else
            CMessageBoxes::showInformation(text);
        // A default QRect is invalid, so this fails if the handler never ran; the heights of 0
        // would otherwise pass the next two checks.
        QVERIFY(area.isValid());
        QVERIFY2(closedHeight <= area.height(), qPrintable(QStringLiteral("%1 > %2").arg(closedHeight).arg(area.height())));
        QVERIFY2(openHeight <= area.height(), qPrintable(QStringLiteral("%1 > %2").arg(openHeight).arg(area.height())));
        QVERIFY(shown.size() < text.size());
        QVERIFY(shown.startsWith(text.left(10)));
        QCOMPARE(details, text);
    }

    void everyLineTheBoxKeepsIsSeen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        // 173 characters without a blank, to try the wrapping of a path wider than the box.
        const QString folder = QStringLiteral("/home/user/") + QStringLiteral("Pictures_2024_holiday_trip_").repeated(6);
        QTest::newRow("a path without blanks")
            << QStringLiteral("The files are in \"%1\", but that folder could not be shown: no file manager opened it.").arg(folder)
            << QString();
        QStringList problems;
        // The first arg fills every %1, the second fills %2. The folder has no slash at its end,
        // so path and file name form one unbroken run of 185 characters.
        for (int i = 0; i < 12; ++i)
            problems << QStringLiteral("IMG_%1.jpg \u2192 IMG_%1.jpg: not exported, because \"%2IMG_%1.jpg\" is a photo "
                                       "being exported and is never replaced")
                            .arg(i, 4, 10, QLatin1Char('0'))
                            .arg(folder);
        // The details hold only the problem lines, without the heading and the closing count, so
        // text and details differ.
        QTest::newRow("12 problems naming long paths")
            << QStringLiteral("Not every photo was exported as asked:\n\n") + problems.join(u'\n') + QStringLiteral("\n... and 3 more")
            << problems.join(u'\n');
        QStringList plain;
        for (int i = 0; i < 12; ++i)
            plain << QStringLiteral("IMG_%1.jpg \u2192 IMG_%1.jpg: the file could not be put in place (No space left on "
                                    "device), so the photo was not exported")
                         .arg(i, 4, 10, QLatin1Char('0'));
        QTest::newRow("12 problems") << QStringLiteral("Not every photo was exported as asked:\n\n") + plain.join(u'\n')
                                            + QStringLiteral("\n... and 3 more")
                                     << plain.join(u'\n');
    }

    // On a screen 800 pixels high every line the box keeps is seen whole: no word runs out of the box at its
    // side, no row falls below its edge, and the box stays on the screen. What it cut is whole in its details.
    void everyLineTheBoxKeepsIsSeen()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QRect area;
        QRect box;
        QRect label;
        int rowsHeight = 0;
        QStringList outside;
        QString shown;
        QString detailed;
        ModalDialogs::whenShown("QMessageBox", [&](QWidget *widget) {
            auto *messageBox = qobject_cast<QMessageBox *>(widget);
            // The name is the one Qt itself gives the label inside a QMessageBox; the lines below
            // need it to be found.
            auto *textLabel = messageBox->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            area = messageBox->screen()->availableGeometry();
            box = messageBox->frameGeometry();
            label = textLabel->geometry();
            // The height the wrapped text needs at the label's present width, compared later with
            // the height the label really got.
            rowsHeight = textLabel->heightForWidth(textLabel->width());
            shown = messageBox->text();
            detailed = messageBox->detailedText();
            const QFontMetrics metrics(textLabel->font());
            // The words as the box wraps them: between the places where a line may break.
            for (const QString &line : shown.split(u'\n')) {
                QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
                // toNextBoundary gives -1 past the end, which stops the loop. "not exported" has
                // boundaries at 4 and 12, giving "not " and "exported"; an empty line gives no
                // word.
                for (qsizetype start = 0, end = breaks.toNextBoundary(); end > start; start = end, end = breaks.toNextBoundary()) {
                    // The blank before a break takes no room at the end of a row, so it is left
                    // out of the width.
                    const QString word = line.mid(start, end - start).trimmed();
                    if (metrics.horizontalAdvance(word) > textLabel->contentsRect().width())
                        outside << word;
                }
            }
            messageBox->button(QMessageBox::Ok)->click();
        });
        CMessageBoxes::showInformation(text, details);

        // Confirms the screen height the test relies on, and that the handler ran, since an unset
        // area has height 0.
        QCOMPARE(area.height(), 800);
        QVERIFY2(area.contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));
        QVERIFY2(rowsHeight <= label.height(), qPrintable(QStringLiteral("%1 > %2").arg(rowsHeight).arg(label.height())));
        // The label's position is relative to the box, so its bottom is compared with the box's
        // height and not with its place on the screen.
        QVERIFY(label.bottom() < box.height());
        // A shortened text must be whole at the start of the details, with the caller's own
        // details still at their end.
        if (shown != text)
            QVERIFY(detailed.startsWith(text));
        QVERIFY(detailed.endsWith(details));
    }
};

// The size given here is the screen the tests measure against; everyLineTheBoxKeepsIsSeen fails if
// the height is not 800.
PELICANSTONE_TEST_MAIN_ON_SCREEN(TestMessageBoxes, 1280, 800)
#include "tst_message_boxes.moc"
