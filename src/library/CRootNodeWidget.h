#pragma once

#include "storage/LibraryType.h"

#include <QList>
#include <QString>
#include <QWidget>

class CLibraryThumbnail;
class CTileColumn;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// One row of the library panel ("Library", "Album"...): a title over the row's library tiles, of which
// only those in view are shown (CTileColumn).
class CRootNodeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CRootNodeWidget(QWidget *parent = nullptr);
    ~CRootNodeWidget() override;

    void setTitle(const QString &title);
    QString getTitle() const;
    // Kind 0 shows the drop hint behind the tiles; any other kind a plain grey background.
    void setLibraryType(int type);
    int getLibraryType() const { return m_nLibraryType; }
    bool isExpanded() const { return m_bExpanded; }
    QPushButton *getExpanderButton() const { return m_pExpanderBtn; }

    // Callers add a tile to the list, then to the layout, then give it its row.
    void addLibraryThumbnailWidget(CLibraryThumbnail *pLibraryThumbnailWidget);
    void addLibraryThumbnailWidgetInLayout(QWidget *pLibraryThumbnailWidget);
    int getLibraryThumbnailCount() const { return m_listLibraryThumbnailWidget.size(); }
    // Null for an empty row or an index outside the list.
    CLibraryThumbnail *getNthLibraryThumbnail(int nIdx) const;
    // Takes the tile out of the list; the widget itself is left to the caller.
    void removeNthLibraryThumbnail(int nIdx);
    // Shows the tiles in view, or hides every tile: only the tiles in view are ever shown.
    void setTilesShown(bool shown);

signals:
    void publishExpanderState(QWidget *self, bool bExpanderState);

public slots:
    void onClick_expander();

private:
    void initGUI();

    QPushButton *m_pExpanderBtn = nullptr;
    bool m_bExpanded = true;
    int m_nLibraryType = LibraryTypeOther;
    QLabel *m_pTitle = nullptr;
    QVBoxLayout *m_pRowLayout = nullptr;
    QList<CLibraryThumbnail *> m_listLibraryThumbnailWidget;
    QScrollArea *m_pScrollArea = nullptr;
    CTileColumn *m_pScrollChild = nullptr;
};
