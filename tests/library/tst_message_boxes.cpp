// The two standard message boxes: their answers and the program's look.

#include "ModalDialogs.h"

#include "library/CMessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(pelicanstone); }

    void askYesNoAnswers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << int(CMessageBoxes::ConfirmYes);
        QTest::newRow("No") << int(QMessageBox::No) << int(CMessageBoxes::ConfirmNo);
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
        ModalDialogs::whenShown("QMessageBox", [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            title = box->windowTitle();
            text = box->text();
            shownParent = box->parentWidget();
            looksRight = box->objectName() == QLatin1String("msgBox")
                         && box->styleSheet().contains(QLatin1String("QMessageBox#msgBox{background-color: rgb(76, 76, 76);}"))
                         && !box->windowIcon().isNull() && box->button(QMessageBox::Yes)
                         && box->button(QMessageBox::No) && box->buttons().size() == 2;
            if (button == QMessageBox::NoButton)
                box->done(0);
            else
                box->button(QMessageBox::StandardButton(button))->click();
        });
        QTEST(CMessageBoxes::askYesNo(&parent, QStringLiteral("Delete the library \"Été\"?")), "expected");
        QCOMPARE(title, QStringLiteral("Pelicanstone"));
        QCOMPARE(text, QStringLiteral("Delete the library \"Été\"?"));
        QCOMPARE(shownParent, &parent);
        QVERIFY(looksRight);
    }

    void informationIsApplicationModalAndOnTop()
    {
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
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
