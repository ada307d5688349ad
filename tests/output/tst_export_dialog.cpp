// The export dialog over the workspace's selected photos: where the files go, the overwrite question, the
// album handed back and the flag the workspace reads afterwards.
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "output/CExportImages.h"
#include "output/core/CExportDestinations.h"
#include "output/core/CExportFormats.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {

// Answers the coming overwrite questions in order by pressing the button with each text; counts them.
void answerOverwriteQuestions(QStringList answers, int *asked)
{
    if (answers.isEmpty())
        return;
    ModalDialogs::whenShown("QMessageBox", [answers, asked](QWidget *widget) {
        auto *box = static_cast<QMessageBox *>(widget);
        ++*asked;
        QStringList rest = answers;
        const QString answer = rest.takeFirst();
        answerOverwriteQuestions(rest, asked);
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonText(box->standardButton(button)) == answer || button->text().remove(u'&') == answer) {
                button->click();
                return;
            }
        }
        box->reject();
    });
}

// A dialog that exports into a folder of the test's own ("Specific folder..."), as PNG.
struct ExportDialog
{
    QTemporaryDir out;
    std::unique_ptr<CExportImages> dialog;

    ExportDialog()
    {
        CExportDestinations::rememberFolder(out.path());
        dialog = std::make_unique<CExportImages>();
        dialog->cmbExportTo->setCurrentIndex(CExportDestinations::SpecificFolder);
        dialog->cmbOutputFormat->setCurrentIndex(CExportFormats::Png);
    }
    QString path(const QString &relative) const { return QDir(out.path()).filePath(relative); }
};

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private slots:
    void exportsTheSelectedPhotosWithTheirEdits();
    void albumAndFlag_data();
    void albumAndFlag();
    void cancelAndUnusableChoices();
};

void TestExportDialog::exportsTheSelectedPhotosWithTheirEdits()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("turned.jpg"), markerImage(64, 48));
    photos.add(QStringLiteral("plain.png"), markerImage(30, 20));
    photos.record(0)->setRotateAngle(90);
    ExportDialog run;
    QCOMPARE(run.dialog->lblOutputFolderPath->text(), QDir::toNativeSeparators(run.out.path()));
    run.dialog->txtPutinSubFolder->setText(QStringLiteral("Trip"));
    QSignalSpy album(run.dialog.get(), &CExportImages::notifyAlbum);

    run.dialog->btnExport->click();

    const QStringList written{run.path("Trip/turned.png"), run.path("Trip/plain.png")};
    QCOMPARE(QImage(written[0]).size(), QSize(48, 64));
    QCOMPARE(cornerSignature(QImage(written[0])), QStringLiteral("bryg"));
    QCOMPARE(QImage(written[1]).size(), QSize(30, 20));
    QCOMPARE(photos.record(0)->getProcessedFilePath(), written[0]);
    QCOMPARE(photos.record(1)->getProcessedFilePath(), written[1]);
    QCOMPARE(album.size(), 1);
    QCOMPARE(album[0][0].toStringList(), written);
    QCOMPARE(album[0][1].toBool(), false);
    QCOMPARE(album[0][2].toString(), QStringLiteral("Trip"));
    QVERIFY(!run.dialog->m_bExportFlag);
    QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
    // The chosen folder is remembered, not the subfolder inside it.
    QCOMPARE(CExportDestinations::rememberedFolder(), run.out.path());
}

void TestExportDialog::albumAndFlag_data()
{
    QTest::addColumn<bool>("createAlbum");
    QTest::addColumn<bool>("filesExist");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("putInSubfolder");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("albumExpected");
    QTest::addColumn<bool>("flagExpected");
    QTest::addColumn<QString>("albumName");

    QTest::newRow("album") << true << false << "" << true << "Trip" << 0 << true << false << "Trip";
    QTest::newRow("no album") << false << false << "" << true << "Trip" << 0 << false << false << "";
    QTest::newRow("yes to all, album") << true << true << "Yes to All" << true << "Trip" << 1 << true << true << "Trip";
    QTest::newRow("yes to all, no album") << false << true << "Yes to All" << true << "Trip" << 1 << false << false << "";
    QTest::newRow("yes, album") << true << true << "&Yes" << true << "Trip" << 2 << true << false << "Trip";
    QTest::newRow("no: nothing written") << true << true << "&No" << true << "Trip" << 2 << false << false << "";
    QTest::newRow("unnamed subfolder") << true << false << "" << true << "" << 0 << true << false << "";
    QTest::newRow("blank subfolder") << true << false << "" << true << "   " << 0 << true << false << "";
    QTest::newRow("named, not used") << true << false << "" << false << "Named" << 0 << true << false << "Named";
}

// The album comes back only when files were written and "Create Album" is on; the flag stays set only
// after "Yes to All" in an export that handed an album back.
void TestExportDialog::albumAndFlag()
{
    QFETCH(bool, createAlbum);
    QFETCH(bool, filesExist);
    QFETCH(QString, answer);
    QFETCH(bool, putInSubfolder);
    QFETCH(QString, subfolder);
    QFETCH(int, questions);
    QFETCH(bool, albumExpected);
    QFETCH(bool, flagExpected);
    QFETCH(QString, albumName);

    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(40, 30));
    photos.add(QStringLiteral("b.png"), markerImage(40, 30));
    ExportDialog run;
    run.dialog->chkAlbum->setChecked(createAlbum);
    run.dialog->chkPutinSubFolder->setChecked(putInSubfolder);
    run.dialog->txtPutinSubFolder->setText(subfolder);
    const QString folder = run.dialog->destinationFolder();
    if (putInSubfolder)
        QCOMPARE(QDir(folder).dirName(), subfolder.trimmed().isEmpty() ? QStringLiteral("Untitled") : subfolder);
    else
        QCOMPARE(folder, run.out.path());
    if (filesExist) {
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
            QFile old(QDir(folder).filePath(name));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
    }
    QSignalSpy album(run.dialog.get(), &CExportImages::notifyAlbum);
    int asked = 0;
    // Exactly as many answers as questions are due: an answer left waiting would take a later test's box.
    answerOverwriteQuestions(QStringList(questions, answer), &asked);

    run.dialog->btnExport->click();

    QCOMPARE(asked, questions);
    QCOMPARE(album.size(), albumExpected ? 1 : 0);
    if (albumExpected) {
        QCOMPARE(album[0][0].toStringList(),
                 (QStringList{QDir(folder).filePath("a.png"), QDir(folder).filePath("b.png")}));
        QCOMPARE(album[0][2].toString(), albumName);
    }
    QCOMPARE(run.dialog->m_bExportFlag, flagExpected);
}

void TestExportDialog::cancelAndUnusableChoices()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(40, 30));

    {
        CExportImages dialog;
        dialog.m_bExportFlag = true;
        dialog.btnCancel->click();
        QVERIFY(!dialog.m_bExportFlag);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        // A specific folder that was never chosen: the user is asked to choose one, nothing is written.
        CExportDestinations::rememberFolder(QString());
        CExportImages dialog;
        dialog.cmbExportTo->setCurrentIndex(CExportDestinations::SpecificFolder);
        QCOMPARE(dialog.lblOutputFolderPath->text(), QStringLiteral("Choose folder..."));
        QVERIFY(dialog.btnChoose->isEnabled());
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        dialog.btnExport->click();
        QCOMPARE(message, QStringLiteral("Choose the folder to export to."));
        QVERIFY(photos.record(0)->getProcessedFilePath().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        // A subfolder name that would lead out of the chosen folder is refused.
        ExportDialog run;
        run.dialog->txtPutinSubFolder->setText(QStringLiteral("../outside"));
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        run.dialog->btnExport->click();
        QCOMPARE(message, QStringLiteral("\"../outside\" cannot be used as a subfolder name."));
        QCOMPARE(QDir(run.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(photos.record(0)->getProcessedFilePath().isEmpty());
    }
}

QTEST_MAIN(TestExportDialog)
#include "tst_export_dialog.moc"
