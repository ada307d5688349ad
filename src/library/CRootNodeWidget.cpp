/*
 * Builds one row of the library panel and keeps its tiles in two places: a list here, which gives
 * them their index, and the CTileColumn, which places them and shows those in view. Adding takes
 * one call for each, while removal by index undoes both. initGUI nests the column in a scroll area
 * under the title, and the destructor takes the row out of the application model.
 */
#include "library/CRootNodeWidget.h"

#include "library/CAppModel.h"
#include "library/CLibraryThumbnail.h"
#include "library/CTileColumn.h"
#include "storage/CStyleSheets.h"

#include <QDebug>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRootNodeWidget, "pelicanstone.library", QtWarningMsg)

namespace {
const QString ExpandedStyle = QStringLiteral(
    "QPushButton#pExpanderBtn{border-image: url(:/images/pelicanstone_images/MainWindow/arrow-3.png);}");
}

CRootNodeWidget::CRootNodeWidget(QWidget *parent)
    : QWidget(parent)
{
    // The button must exist before it is connected, and initGUI creates it.
    initGUI();
    connect(m_pExpanderBtn, SIGNAL(clicked()), this, SLOT(onClick_expander()));
}

CRootNodeWidget::~CRootNodeWidget()
{
    CAppModel::getInstance()->removeRootNodeWidget(this);
}

void CRootNodeWidget::initGUI()
{
    // Reaches the captions of the tiles too.
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(CStyleSheets::textColour().name()));

    // Never shown, so rows stay expanded.
    m_pExpanderBtn = new QPushButton(this);
    m_pExpanderBtn->setObjectName(QStringLiteral("pExpanderBtn"));
    m_pExpanderBtn->setStyleSheet(ExpandedStyle);
    m_pExpanderBtn->setGeometry(10, 11, 11, 10);
    m_pExpanderBtn->hide();

    m_pTitle = new QLabel(this);
    QFont titleFont(QStringLiteral("Times"), 14);
    titleFont.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    titleFont.setWeight(QFont::Bold);
    m_pTitle->setFont(titleFont);
    m_pTitle->setAlignment(Qt::AlignTop);

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setContentsMargins(4, 2, 7, 0);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setObjectName(QStringLiteral("pScrollWidget"));
    // The selector names the object, so the grey does not spread to the widgets inside.
    m_pScrollArea->setStyleSheet(QStringLiteral("QWidget#pScrollWidget{background-color:rgb(100, 100, 100);}"));

    m_pScrollChild = new CTileColumn(m_pScrollArea);
    // Equal minimum and maximum fix the width at 250, the tile width. The height is only a start:
    // placeTiles later sets the minimum to what the tiles need, such as 107 for two (2 + 55 + 50).
    m_pScrollChild->setMinimumSize(250, 16777215);
    m_pScrollChild->setMaximumSize(250, 16777215);
    m_pScrollArea->setWidget(m_pScrollChild);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollChild->setObjectName(QStringLiteral("pScrollChild"));

    m_pRowLayout = new QVBoxLayout(this);
    m_pRowLayout->setContentsMargins(5, 5, 0, 0);
    m_pRowLayout->setSpacing(5);
    // The stretches of 1 and 32 give nearly all the spare height to the tiles.
    m_pRowLayout->addWidget(m_pTitle, 1, Qt::AlignTop);
    m_pRowLayout->addWidget(m_pScrollArea, 32);
}

void CRootNodeWidget::setTitle(const QString &title)
{
    m_pTitle->setText(title);
}

QString CRootNodeWidget::getTitle() const
{
    return m_pTitle->text();
}

void CRootNodeWidget::setLibraryType(int type)
{
    m_nLibraryType = type;
    if (type == LibraryTypeLibrary)
        m_pScrollChild->setStyleSheet(QStringLiteral(
            "QWidget#pScrollChild{background-image: url(:/images/pelicanstone_images/MainWindow/bg_dragdrop_01_250x500.png);}"));
    else
        m_pScrollChild->setStyleSheet(QStringLiteral("QWidget#pScrollChild{background-color:rgb(100, 100, 100);}"));
}

void CRootNodeWidget::onClick_expander()
{
    // Only the flag changes here; whoever receives the signal has to act on it.
    m_bExpanded = !m_bExpanded;
    emit publishExpanderState(this, m_bExpanded);
}

void CRootNodeWidget::addLibraryThumbnailWidget(CLibraryThumbnail *pLibraryThumbnailWidget)
{
    if (!pLibraryThumbnailWidget) {
        qCDebug(lcRootNodeWidget) << "CRootNodeWidget::addLibraryThumbnailWidget:CLibraryThumbnail pLibraryThumbnailWidget is NULL";
        return;
    }
    // This fills the list alone: the tile is neither placed nor given a parent here.
    m_listLibraryThumbnailWidget.append(pLibraryThumbnailWidget);
}

void CRootNodeWidget::addLibraryThumbnailWidgetInLayout(QWidget *pLibraryThumbnailWidget)
{
    if (!pLibraryThumbnailWidget) {
        qCDebug(lcRootNodeWidget) << "CRootNodeWidget::addLibraryThumbnailWidgetInLayout:QWidget pLibraryThumbnailWidget is NULL";
        return;
    }
    m_pScrollChild->appendTile(pLibraryThumbnailWidget);
}

CLibraryThumbnail *CRootNodeWidget::getNthLibraryThumbnail(int nIdx) const
{
    if (m_listLibraryThumbnailWidget.isEmpty()) {
        qCDebug(lcRootNodeWidget) << "CRootNodeWidget::getNthLibraryThumbnail:QList m_listLibraryThumbnailWidget is empty";
        return nullptr;
    }
    if (nIdx < 0 || nIdx >= m_listLibraryThumbnailWidget.size()) {
        qCDebug(lcRootNodeWidget) << "CRootNodeWidget::getNthLibraryThumbnail:int nIdx is out of range";
        return nullptr;
    }
    return m_listLibraryThumbnailWidget.at(nIdx);
}

void CRootNodeWidget::removeNthLibraryThumbnail(int nIdx)
{
    // takeAt moves later tiles down one index: removing 1 of three leaves the old 2 at 1. takeTile
    // then drops the tile from the column, which neither hides nor deletes it.
    if (nIdx >= 0 && nIdx < m_listLibraryThumbnailWidget.size())
        m_pScrollChild->takeTile(m_listLibraryThumbnailWidget.takeAt(nIdx));
    m_pRowLayout->update();
}

void CRootNodeWidget::setTilesShown(bool shown)
{
    m_pScrollChild->setTilesShown(shown);
}
