#pragma once

#include <QStringList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The library panel: the narrow column that lists the user's libraries and albums, one row per catalogue
// row, built once from the tree read at start.
class CCustomTreeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomTreeWidget(QWidget *parent = nullptr);
    ~CCustomTreeWidget() override;

    void initGUI();
    // Takes one tile's height off the scroll child, once per deleted library or album.
    void shrinkScrollChild();
    QWidget *getScrollChild() const { return m_pScrollChild; }

signals:
    void setDroppedPath(QStringList pathList, bool IsDevice);

public slots:
    // A row's expander changed: show or hide its tiles and resize the panel's content to match.
    void test(QWidget *pRow, bool bExpanded);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QScrollArea *m_pScrollArea = nullptr;
    QWidget *m_pScrollChild = nullptr;
    QVBoxLayout *m_pScrollChildLayout = nullptr;
};
