// The unapplied-changes sheet: its form and look, and the answer each button reports.

#include "widgets/CAlertSheetWidget.h"

#include "storage/CStyleSheets.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Checks one alert sheet widget in two ways: a static look at a sheet that is never shown, and a
// run of real mouse clicks on a shown one. Both build a fresh sheet on the stack and find its
// children by object name, so those names are part of what is tested. The click test takes its
// rows from the matching _data method, which pairs a button with the signals expected for one
// press.
class TestAlertSheet : public QObject
{
    Q_OBJECT

private slots:
    void hasItsFormAndTheDarkStyle()
    {
        CAlertSheetWidget sheet;
        QCOMPARE(sheet.objectName(), QStringLiteral("this"));
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Form"));
        // Equal size, minimum and maximum pin the sheet at 406 by 99, so the user cannot resize
        // it.
        QCOMPARE(sheet.size(), QSize(406, 99));
        QCOMPARE(sheet.minimumSize(), QSize(406, 99));
        QCOMPARE(sheet.maximumSize(), QSize(406, 99));
        QCOMPARE(sheet.windowModality(), Qt::ApplicationModal);
        QVERIFY(sheet.isWindow());
        // The dark dialog style, with captions light enough to be read on it.
        QCOMPARE(sheet.styleSheet(), CStyleSheets::darkDialogStyleSheet());
        // The selector QWidget#this matches by object name, so this background reaches the sheet
        // only while its name stays "this".
        QVERIFY(sheet.styleSheet().startsWith(QStringLiteral("QWidget#this {\n background-color: rgb(76, 76, 76);\n}\n")));
        QVERIFY(sheet.styleSheet().contains(QStringLiteral("QLabel {\n color: #d2d2d2;\n}")));

        auto *layoutWidget = sheet.findChild<QWidget *>(QStringLiteral("layoutWidget"));
        QVERIFY(layoutWidget);
        QCOMPARE(layoutWidget->geometry(), QRect(7, 10, 393, 81));
        auto *grid = sheet.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        QVERIFY(grid);
        QCOMPARE(grid->parentWidget(), layoutWidget);
        QCOMPARE(grid->contentsMargins(), QMargins());

        auto *message = sheet.findChild<QLabel *>(QStringLiteral("lblMessage"));
        QVERIFY(message);
        QVERIFY(message->wordWrap());
        QCOMPARE(message->text(),
                 QStringLiteral("Setting has changes that have not been applied. Would you like to apply them?"));
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(message), &row, &column, &rowSpan, &columnSpan);
        // The message starts at row 0, column 0 and spans one row and three columns, one above
        // each button.
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 1, 3}));

        const QList<QPair<QString, QString>> buttons{{QStringLiteral("btnDontApply"), QStringLiteral("Don't Apply")},
                                                     {QStringLiteral("btnCancel"), QStringLiteral("Cancel")},
                                                     {QStringLiteral("btnApply"), QStringLiteral("Apply")}};
        // The index doubles as the expected grid column in row 1, so the list must stay in
        // left-to-right order: Cancel, at index 1, belongs in column 1.
        for (int i = 0; i < buttons.size(); ++i) {
            auto *button = sheet.findChild<QPushButton *>(buttons.at(i).first);
            QVERIFY2(button, qPrintable(buttons.at(i).first));
            QCOMPARE(button->text(), buttons.at(i).second);
            grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(QList<int>({row, column}), QList<int>({1, i}));
        }
    }

    void eachButtonAnswersOnceAndHidesTheSheet_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("applied");
        QTest::addColumn<int>("notApplied");
        QTest::newRow("Apply") << "btnApply" << 1 << 0;
        QTest::newRow("Don't Apply") << "btnDontApply" << 0 << 1;
        // Cancel emits neither signal; hiding the sheet is its whole visible effect.
        QTest::newRow("Cancel") << "btnCancel" << 0 << 0;
    }

    void eachButtonAnswersOnceAndHidesTheSheet()
    {
        QFETCH(QString, button);
        QFETCH(int, applied);
        QFETCH(int, notApplied);
        CAlertSheetWidget sheet;
        QSignalSpy applySpy(&sheet, &CAlertSheetWidget::notifyApply);
        QSignalSpy dontApplySpy(&sheet, &CAlertSheetWidget::notifyDontApply);
        // The answer is reported while the sheet is still up.
        bool visibleWhenAnswered = false;
        // Runs inside the click, while the signal is being emitted, so it catches the sheet's
        // state before the button's handling has finished.
        auto noteVisibility = [&] { visibleWhenAnswered = sheet.isVisible(); };
        connect(&sheet, &CAlertSheetWidget::notifyApply, this, noteVisibility);
        connect(&sheet, &CAlertSheetWidget::notifyDontApply, this, noteVisibility);

        // A panel keeps its sheet and shows it again: each showing answers once.
        for (int round = 1; round <= 2; ++round) {
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            QTest::mouseClick(sheet.findChild<QPushButton *>(button), Qt::LeftButton);
            QVERIFY(sheet.isHidden());
            // The spies are not cleared between rounds, so counts add up: for Apply, round 2
            // expects 1 * 2 = 2 here and 0 * 2 = 0 below.
            QCOMPARE(applySpy.count(), applied * round);
            QCOMPARE(dontApplySpy.count(), notApplied * round);
            // For Cancel, 0 + 0 > 0 is false, and the flag keeps its initial false because no
            // signal runs the lambda.
            QCOMPARE(visibleWhenAnswered, applied + notApplied > 0);
        }
    }
};

QTEST_MAIN(TestAlertSheet)
#include "tst_alertsheet.moc"
