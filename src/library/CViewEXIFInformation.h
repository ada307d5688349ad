#pragma once

// Complete, so that the entry type of the step signal is known to the meta-object system.
#include "library/CViewerThumbnail.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class CLibraryItemThumbnail;
class QGridLayout;
class QLabel;
class QScrollArea;
class QPushButton;
class QWidget;

// The "View EXIF Information" dialog: 21 EXIF and file values of one photo's record, with Previous and Next
// stepping through the workspace's selected photos. It follows the photo tile only as long as the tile
// exists: a photo deleted while the dialog is open leaves it showing no values and unable to step.
class CViewEXIFInformation : public QDialog
{
    Q_OBJECT
public:
    // The direction of a step.
    enum ButtonType { Next = 0, Previous = 1 };

    explicit CViewEXIFInformation(CLibraryItemThumbnail *item, QWidget *parent = nullptr);
    ~CViewEXIFInformation() override;

    // The photo tile whose values are shown; null once that tile has been deleted.
    CLibraryItemThumbnail *getLibItemThumbnail() const { return m_item.data(); }

signals:
    // The selected-photo entry the dialog stepped to.
    void notifyNextPrevious(CViewerThumbnail *thumb);

public slots:
    void onClickNext();
    void onClickPrevious();

private:
    struct ValueRow
    {
        QLabel *nameLabel = nullptr;
        QLabel *valueLabel = nullptr;
    };

    // The dialog keeps its width; it is as tall as its rows need, within the screen.
    static constexpr int DialogWidth = 350;
    static constexpr int MinimumHeight = 460;
    // What a window manager's title bar and frame take of the screen's height.
    static constexpr int TitleBarRoom = 60;

    void setupUi();
    void retranslateUi();
    // Shows the value in its row, whole or, for a word too wide for the row, shortened in its middle.
    void showValue(const ValueRow &row, const QString &value);
    void fitHeight();
    void setItem(CLibraryItemThumbnail *item);
    void fillValues();
    void showNoValues();
    void onItemDeleted();
    // Moves to the neighbouring selected photo in that direction; null (and no change) when there is none.
    CViewerThumbnail *step(ButtonType type);
    void stepAndNotify(ButtonType type);

    QPointer<CLibraryItemThumbnail> m_item;
    QList<ValueRow> m_rows;
    QScrollArea *m_pRowsArea = nullptr;
    QGridLayout *m_pRows = nullptr;
    QWidget *btnWidget = nullptr;
    QPushButton *btnPrevious = nullptr;
    QPushButton *btnNext = nullptr;
};
