// The rotate panel: the direction and scope Apply sends, and Restore.
#include "panels/CRotate.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Finds the button by object name as a QAbstractButton, so radio buttons and push buttons go
// through one helper. The result is used unchecked, so the name has to match a child of the panel.
void click(const CRotate &panel, const QString &name)
{
    panel.findChild<QAbstractButton *>(name)->click();
}
} // namespace

class TestRotatePanel : public QObject
{
    Q_OBJECT
private slots:
    void applySendsDirectionAndScope_data();
    void applySendsDirectionAndScope();
    void restoreSendsTheScopeAndStartsOver();
};

void TestRotatePanel::applySendsDirectionAndScope_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("setting");
    // Direction is sent as 1 for left and 2 for right. The scope number does not follow the row
    // order: current 0, same size 1, all 2, selected 4.
    QTest::newRow("left, current") << "leftrBtn" << "currentrBtn" << 1 << 0;
    QTest::newRow("right, selected") << "rightrBtn" << "selectedthumbrBtn" << 2 << 4;
    QTest::newRow("left, same size") << "leftrBtn" << "samesizerBtn" << 1 << 1;
    QTest::newRow("right, all") << "rightrBtn" << "allsizerBtn" << 2 << 2;
}

void TestRotatePanel::applySendsDirectionAndScope()
{
    QFETCH(QString, direction);
    QFETCH(QString, scope);
    QFETCH(int, rotation);
    QFETCH(int, setting);
    CRotate panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("Rotate"));
    // Listens before any button is pressed, so the count of 2 below also shows that choosing a
    // direction or scope sends nothing by itself.
    QSignalSpy rotated(&panel, &CRotate::handleRotateSignal);
    click(panel, direction);
    click(panel, scope);
    // Each press is one more quarter turn.
    click(panel, QStringLiteral("applyBtn"));
    click(panel, QStringLiteral("applyBtn"));
    QCOMPARE(rotated.count(), 2);
    QCOMPARE(rotated.at(1), QVariantList({rotation, setting}));
}

void TestRotatePanel::restoreSendsTheScopeAndStartsOver()
{
    CRotate panel;
    click(panel, QStringLiteral("rightrBtn"));
    click(panel, QStringLiteral("selectedthumbrBtn"));
    QSignalSpy restored(&panel, &CRotate::handleRotateRestoreSignal);
    click(panel, QStringLiteral("restoreBtn"));
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0).at(0).toInt(), 4);

    QVERIFY(panel.findChild<QRadioButton *>(QStringLiteral("leftrBtn"))->isChecked());
    QVERIFY(panel.findChild<QRadioButton *>(QStringLiteral("currentrBtn"))->isChecked());
    QSignalSpy rotated(&panel, &CRotate::handleRotateSignal);
    click(panel, QStringLiteral("applyBtn"));
    // Right and selected would have sent 2 and 4; 1 and 0 show that the reset choices are what
    // Apply sends, not only what the radio buttons display.
    QCOMPARE(rotated.at(0), QVariantList({1, 0}));
}

QTEST_MAIN(TestRotatePanel)
#include "tst_rotate_panel.moc"
