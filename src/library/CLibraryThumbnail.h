#pragma once

#include "app/core/ActionType.h"
#include "storage/CPhotoEntry.h"

#include <QList>
#include <QString>
#include <QWidget>

class CLibraryItemThumbnail;
class CLinkLable;
class CRootNodeWidget;
class QLabel;

// The 250 x 50 tile of one library or album in the library panel: cover picture, name, description and
// date. It holds the library's id, folder and photo tiles, and tells the workspace when it is selected.
class CLibraryThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit CLibraryThumbnail(QWidget *parent = nullptr);
    ~CLibraryThumbnail() override;

    void setRootNodeWidget(CRootNodeWidget *pRootNode);
    CRootNodeWidget *getRootNodeWidget() const { return m_pRootNode; }
    void setLibraryType(int type) { m_nLibraryType = type; }
    int getLibraryType() const { return m_nLibraryType; }
    void setLibraryId(const QString &id) { m_strLibraryId = id; }
    QString getLibraryId() const { return m_strLibraryId; }
    void setLibDirPath(const QString &path) { m_strLibDirPath = path; }
    QString getLibDirPath() const { return m_strLibDirPath; }

    // The cover is the thumbnail of the photo at that path (its folder's "thumb" sub-folder, same file
    // name). It is read when the tile is first painted, so tiles scrolled out of sight cost no decoding.
    void setCoverImage(const QString &path);
    QString getCoverImage() const { return m_strCoverPath; }

    bool isSelected() const { return m_bSelected; }
    // Does not repaint: the caller's next update shows it.
    void setSelected(bool selected) { m_bSelected = selected; }

    // Photos listed in the catalogue. Their tiles are made the first time the photo tiles are asked for,
    // in order and ahead of tiles added later; a photo whose thumbnail file cannot be read gets none.
    void addCataloguePhotos(const QList<CPhotoEntry> &photos);
    // The library owns its photo tiles and deletes those it still holds when it goes.
    void addLibraryItemThumbnail(CLibraryItemThumbnail *item);
    // Takes the tile out of the list; the caller then owns it.
    void removeNthLibraryItemThumbnail(int index);
    // Null for an index outside the list.
    CLibraryItemThumbnail *getNthLibraryItemThumbnail(int index);
    QList<CLibraryItemThumbnail *> getLibraryItemThumbnailList();
    int getLibraryItemThumbnailCount();

    // The texts of the captions, kept until the caption labels are made: a tile's labels are made when it
    // is first shown or a label is asked for, so the tiles of a large catalogue that stay out of view cost
    // a few strings each rather than a handful of widgets.
    void setCaptions(const QString &name, const QString &description, const QString &date);
    // The texts shown, read without making the labels.
    QString getName() const;
    QString getDescription() const;

    // The captions, which the workspace changes directly. Never null.
    CLinkLable *getNameLabel() const;
    CLinkLable *getDescriptionLabel() const;
    QLabel *getDateLabel() const;
    QLabel *getCoverLabel() const;

signals:
    void selectedLibrary(CLibraryThumbnail *);
    void deleteLibrary(CLibraryThumbnail *, ActionType);

public slots:
    void deleteSelectedLibrary();
    void deleteAllLibraries();
    // The edit dialog's confirmed name and description: shown in the captions and stored in the catalogue.
    void handleLibTextUpdate(QString name, QString des);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void initGUI();
    void makeCaptionLabels() const;
    // A click on the name or the description: the dialog that renames the library.
    void openEditDialog();
    void makeCataloguePhotoTiles();
    void loadCover();

    CRootNodeWidget *m_pRootNode = nullptr;
    QList<CLibraryItemThumbnail *> m_listLibraryItemThumbnails;
    QList<CPhotoEntry> m_cataloguePhotos;
    int m_nLibraryType = 0;
    // Made on first need (makeCaptionLabels); until then their texts wait in the three strings below.
    mutable QLabel *m_pCoverLabel = nullptr;
    mutable CLinkLable *m_pNameLabel = nullptr;
    mutable CLinkLable *m_pDescriptionLabel = nullptr;
    mutable QLabel *m_pDateLabel = nullptr;
    QString m_strName;
    QString m_strDescription;
    QString m_strDate;
    QString m_strCoverPath;
    bool m_bCoverPending = false;
    bool m_bSelected = false;
    bool m_bHover = false;
    QString m_strLibraryId;
    QString m_strLibDirPath;
};
