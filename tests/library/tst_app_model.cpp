// The application model: one instance, row lookups by kind, bounds, and the selected photo views.

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CRootNodeWidget.h"
#include "library/CViewerThumbnail.h"

#include <QTest>

#include <memory>

// The cases share the one process-wide model, so each has to leave it empty: the row case begins
// by expecting that no row is found and ends by destroying its rows, and the selection case ends
// by clearing.
class TestAppModel : public QObject
{
    Q_OBJECT

private slots:
    void oneModelPerProcess()
    {
        QVERIFY(CAppModel::getInstance());
        QCOMPARE(CAppModel::getInstance(), CAppModel::getInstance());
    }

    void rowsAreFoundByKindInOrder()
    {
        CAppModel *model = CAppModel::getInstance();
        QVERIFY(!model->getLibraryRootNodeWidget());
        QVERIFY(!model->getAlbumRootNodeWidget());

        std::unique_ptr<CRootNodeWidget> rows[4];
        // Index 1 is the only album row. Kind 0 appears twice, at index 2 and index 3, so the
        // library lookup has to return the earlier one.
        const int kinds[] = {2, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            rows[i] = std::make_unique<CRootNodeWidget>();
            rows[i]->setLibraryType(kinds[i]);
            model->addRootNodeWidget(rows[i].get());
        }
        // A null row is ignored, so the count stays at 4.
        model->addRootNodeWidget(nullptr);
        QCOMPARE(model->getRootNodeWidgetCount(), 4);
        QCOMPARE(model->getLibraryRootNodeWidget(), rows[2].get());
        QCOMPARE(model->getAlbumRootNodeWidget(), rows[1].get());
        QCOMPARE(model->getRootNodeWidgetAtIndex(0), rows[0].get());
        QVERIFY(!model->getRootNodeWidgetAtIndex(-1));
        QVERIFY(!model->getRootNodeWidgetAtIndex(4));

        // A destroyed row is no longer handed out.
        rows[2].reset();
        QCOMPARE(model->getLibraryRootNodeWidget(), rows[3].get());
        // Destroying the rows is enough to take them out of the model; no removal call is made.
        for (auto &row : rows)
            row.reset();
        QCOMPARE(model->getRootNodeWidgetCount(), 0);
    }

    void clearingTheSelectionLeavesTheViewsAlive()
    {
        CAppModel *model = CAppModel::getInstance();
        CLibraryItemThumbnail photo;
        CViewerThumbnail first(&photo);
        CViewerThumbnail second(&photo);
        model->addSelectedImage(&first);
        model->addSelectedImage(&second);
        const QList<CViewerThumbnail *> before = model->getSelectedImages();
        model->clearSelectedImages();
        QVERIFY(model->getSelectedImages().isEmpty());
        QCOMPARE(before, (QList<CViewerThumbnail *>{&first, &second}));
        // Reading through the saved pointer shows that the view still works after clearing, not
        // just that the list copy kept its address.
        QCOMPARE(before.at(1)->getLibItemThumbnail(), &photo);
        model->addSelectedImage(&second);
        QCOMPARE(model->getSelectedImageAt(0), &second);
        model->clearSelectedImages();
    }
};

QTEST_MAIN(TestAppModel)
#include "tst_app_model.moc"
