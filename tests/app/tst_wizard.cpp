/*
 * Tests the quick start guide: stepping through its pages, storing its check box, and when the
 * main window opens it. The stored check state is shared by the guide, the main window and the
 * tests, so init() empties the store before each test and each data row. Tests that need a stored
 * state write it before they build or open a guide.
 */
#include "app/CMainWindow.h"
#include "app/Wizard.h"

#include "TestFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// Each call makes a new object on the same store. QSettings objects with equal names in one
// process see each other's changes at once, so a test can read what an open guide has just
// written.
QSettings wizardStore()
{
    return QSettings(QStringLiteral("Pelicanstone"), QStringLiteral("wizard"));
}

QPushButton *button(Wizard &wizard, const char *name)
{
    return wizard.findChild<QPushButton *>(QLatin1String(name));
}

// A point near the corner hits a check box's indicator even if the widget is stretched, where the
// centre could lie beyond its label.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// The picture on show, to tell pages apart.
QImage picture(Wizard &wizard)
{
    return wizard.findChild<QLabel *>(QStringLiteral("txtLbl"))->pixmap().toImage();
}

// Runs start and closes the guide it opens. Empty when no guide came up, else whether its box was ticked.
template<typename Start>
std::optional<bool> guideShownBy(Start start)
{
    // Stays empty unless a guide is found, which keeps "no guide" apart from "guide with an
    // unticked box".
    std::optional<bool> ticked;
    QTimer check; // owned here, so it can never fire after this function
    check.setSingleShot(true);
    QObject::connect(&check, &QTimer::timeout, [&ticked] {
        // The cast ignores a modal window of another kind, so that does not count as a guide.
        if (auto *guide = qobject_cast<Wizard *>(QApplication::activeModalWidget())) {
            ticked = guide->findChild<QCheckBox *>(QStringLiteral("statucChkbox"))->isChecked();
            guide->close();
        }
    });
    // Started before start() is called, because a modal guide may hold control until it is closed;
    // the check then fires inside the guide's own event loop.
    check.start(0);
    start();
    QCoreApplication::processEvents(); // the check above runs even when start opened nothing
    return ticked;
}

} // namespace

class TestWizard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void nextAndBackStepThroughFivePages();
    void checkStateIsStoredAtOnce();
    void storedCheckStateDecides_data();
    void storedCheckStateDecides();
    void guideOpensAfterStartUnlessTurnedOff();
};

void TestWizard::initTestCase()
{
    // Runs once before the tests, so the variable is already set when the last test builds a
    // CMainWindow.
    qputenv("PELICANSTONE_DEVICE_PORT", QByteArray::number(TestFixtures::freeLocalPort()));
}

void TestWizard::init()
{
    wizardStore().clear();
}

void TestWizard::nextAndBackStepThroughFivePages()
{
    Wizard wizard;
    wizard.show();
    QCOMPARE(wizard.objectName(), QStringLiteral("this"));
    QVERIFY(wizard.styleSheet().contains(QStringLiteral("rgb(76, 76, 76)")));
    QPushButton *back = button(wizard, "backBtn");
    QPushButton *next = button(wizard, "contiBtn");
    QVERIFY(!back->isEnabled());

    const QImage first = picture(wizard);
    click(next);
    const QImage second = picture(wizard);
    // The page goes from 0 to 1 to 2 and back to 1, so the picture must equal the one kept from
    // the first visit to page 1.
    click(next);
    click(back);
    QCOMPARE(wizard.currentPage(), 1);
    QCOMPARE(picture(wizard), second);
    QVERIFY(back->isEnabled());
    click(back);
    QCOMPARE(wizard.currentPage(), 0);
    QCOMPARE(picture(wizard), first);
    QVERIFY(!back->isEnabled());

    // Five different pictures; the last page's button closes the guide, which starts over next time.
    QList<QImage> pages{first};
    for (int page = 1; page <= 4; ++page) {
        click(next);
        QCOMPARE(wizard.currentPage(), page);
        QCOMPARE(next->text(), page == 4 ? QStringLiteral("Close") : QStringLiteral("Next"));
        // Compared with all pages seen so far, not just the previous one. A null image would also
        // count as different, so it is ruled out separately.
        QVERIFY(!pages.contains(picture(wizard)) && !picture(wizard).isNull());
        pages.append(picture(wizard));
    }
    click(next);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.currentPage(), 0);
}

void TestWizard::checkStateIsStoredAtOnce()
{
    {
        // The inner scope destroys this guide before the second is built, so the second can know
        // the state only from the store.
        Wizard wizard;
        wizard.show();
        auto *box = wizard.findChild<QCheckBox *>(QStringLiteral("statucChkbox"));
        QVERIFY(!box->isChecked());
        click(box);
        // Read while the guide is still open: 2 is Qt::Checked, and the 0 expected further down is
        // Qt::Unchecked.
        QCOMPARE(wizardStore().value(QStringLiteral("wizard/CheckState")).toInt(), 2);
        QVERIFY(Wizard::isDontShowAgainChecked());
    }
    // The next guide opens with the box ticked; unticking it is stored just as fast.
    Wizard wizard;
    wizard.show();
    auto *box = wizard.findChild<QCheckBox *>(QStringLiteral("statucChkbox"));
    QVERIFY(box->isChecked());
    click(box);
    QCOMPARE(wizardStore().value(QStringLiteral("wizard/CheckState")).toInt(), 0);
    QVERIFY(!Wizard::isDontShowAgainChecked());
}

void TestWizard::storedCheckStateDecides_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("turnedOff");
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("unchecked") << QVariant(0) << false;
    // Any number other than 0 turns the guide off, while text that is not a number converts to 0
    // and leaves it on.
    QTest::newRow("partly checked") << QVariant(1) << true;
    QTest::newRow("checked") << QVariant(2) << true;
    QTest::newRow("not a number") << QVariant(QStringLiteral("yes")) << false;
}

void TestWizard::storedCheckStateDecides()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, turnedOff);
    // The invalid variant of the "absent" row means that no key is written at all.
    if (stored.isValid())
        wizardStore().setValue(QStringLiteral("wizard/CheckState"), stored);
    QCOMPARE(Wizard::isDontShowAgainChecked(), turnedOff);
    Wizard wizard;
    // The check box of a new guide must agree with the static query for the same stored value.
    QCOMPARE(wizard.findChild<QCheckBox *>(QStringLiteral("statucChkbox"))->isChecked(), turnedOff);
}

void TestWizard::guideOpensAfterStartUnlessTurnedOff()
{
    CMainWindow window;
    QCOMPARE(guideShownBy([&] { window.startQuickGuid(); }), std::optional<bool>(false));

    wizardStore().setValue(QStringLiteral("wizard/CheckState"), 2);
    // A stored 2 suppresses the guide at start, so the result is empty rather than false.
    QCOMPARE(guideShownBy([&] { window.startQuickGuid(); }), std::nullopt);
    // The Help menu still opens it, with the box ticked.
    QCOMPARE(guideShownBy([&] { window.findChild<QAction *>(QStringLiteral("actionQuick_Start_Guide"))->trigger(); }),
             std::optional<bool>(true));
}

QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
