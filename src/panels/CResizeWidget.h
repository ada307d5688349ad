#pragma once

#include "model/EditSettingTypes.h"
#include "panels/CUnappliedChangesGuard.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <tuple>

class CLibraryItemThumbnail;
class CPixelSizeSpinBox;
class CScopeChoiceBox;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The resize panel: source and destination sizes, presets, percent, output resolution and the scope.
class CResizeWidget : public QWidget
{
    Q_OBJECT
public:
    CResizeWidget(QWidget *parent, int originalWidth, int originalHeight);
    ~CResizeWidget() override;

    // The photo's own size; the workspace overwrites them directly when it shows the panel again.
    int m_nOriginalWidth = 0;
    int m_nOriginalHeight = 0;

    // Each stores a non-zero value and shows it in its line edit.
    void setOriginalWidth(int width);
    void setOriginalHeight(int height);
    void setDestinationWidth(int width);
    void setDestinationHeight(int height);
    // True checks "Only Current Image" and disables the two other scope choices; false enables them.
    void setSingleImageMode(bool single);
    // Loads the tile's record into the controls.
    void setLibraryItem(CLibraryItemThumbnail *item);

signals:
    void broadcastResizeWidgetApplySignal(QSize sourceSize, QSize destSize, PublishingMode publishingMode,
                                          ISettings applySetting, Dpi dpMode, bool percentResize = false,
                                          int percent = 0, bool lockAspectRatio = false);
    void broadcastResizeWidgetRestoreSignal(QSize size, ISettings applySetting);

public slots:
    void handleRestoreClickSignal();
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildForm();
    QButtonGroup *makeChoiceGroup(QWidget *box, const QList<std::tuple<int, QString, QString>> &choices, int columns);
    // False, after telling the user, when the size is one the renderer cannot make: nothing is applied.
    bool applyClicked();
    void presetChosen(int mode);
    void resolutionChosen(int dpi);
    void widthEdited(int width);
    void heightEdited(int height);
    void percentEdited(int percent);
    void lockToggled(bool locked);
    // Shows the size in the spin boxes and makes it the destination, without announcing a user edit.
    void showSize(const QSize &size);
    void checkMode(int mode);
    void checkResolution(int dpi);
    void userChanged();
    // What the controls showed when the photo was loaded or a size last applied or restored; dropping
    // unapplied changes goes back to it.
    void keepShownValues();
    void showKeptValues();
    QSize originalSize() const { return QSize(m_nOriginalWidth, m_nOriginalHeight); }
    QString photoPath() const;

    int m_nDestinationWidth = 0;
    int m_nDestinationHeight = 0;
    // What percents and the photo's own resolution are taken of: the photo's size, then each applied size.
    QSize m_reference;
    PublishingMode m_nPublishingMode = 0;
    Dpi m_nDpiMode = 0;
    bool m_bLoading = false;
    QPointer<CLibraryItemThumbnail> m_pItem;
    struct ShownValues {
        QSize destination;
        PublishingMode mode = 0;
        Dpi dpi = 0;
        int percent = 100;
        bool locked = true;
        ISettings scope = 0;
    } m_kept;

    QLineEdit *m_pOriginalWidthEdit = nullptr;
    QLineEdit *m_pOriginalHeightEdit = nullptr;
    QLineEdit *m_pDestinationWidthEdit = nullptr;
    QLineEdit *m_pDestinationHeightEdit = nullptr;
    QButtonGroup *m_pModes = nullptr;
    QButtonGroup *m_pResolutions = nullptr;
    QSpinBox *m_pPercent = nullptr;
    CPixelSizeSpinBox *m_pWidth = nullptr;
    CPixelSizeSpinBox *m_pHeight = nullptr;
    QCheckBox *m_pLock = nullptr;
    CScopeChoiceBox *m_pScope = nullptr;
    QPushButton *m_pApply = nullptr;
    QPushButton *m_pRestore = nullptr;
    CUnappliedChangesGuard m_guard;
};
