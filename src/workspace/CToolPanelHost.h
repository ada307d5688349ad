#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTimer>

#include "widgets/COwnedWindowPlacer.h"

#include <functional>
#include <optional>

class QWidget;

// How the workspace opens its tool panels and editor windows. Each is a window of its own that stays above
// the main window (a transient child of it, so a click in the main window never buries it). It opens the
// first time where it hides the least of the work (CPanelPlacement: beside the main window or the photo,
// never over the menu bar, the tool bars or the photo list, nor over the library where the screen has room,
// panels opened together cascading, each clear of the title bars of those open already and, where the screen
// has a place for it, of their buttons;
// where no place leaves the whole photo in view, the preview gives up a column on its left for the panels),
// and where the user last put it afterwards for the rest of the session, always on a screen that is there.
// When the workspace changes size (the main window maximised or restored), or the photo shown moves or takes
// another shape (another photo, a turn, a crop), an open panel still where the host put it moves to its first
// place in the new layout. A panel whose form scrolls is cut to the room between the bars where the screen
// is too low for it (CToolPanelLook). Opening a panel that is open already brings it to the front with the
// focus. It is the program's placer of the windows the panels open for themselves (COwnedWindowPlacer).
class CToolPanelHost : public QObject, public COwnedWindowPlacer
{
    Q_OBJECT
public:
    // The parts of the workspace a panel is placed among, in global coordinates, asked each time a panel
    // opens: the photo preview the panels open beside, the photo inside it (which they leave in view where the
    // screen has room), what they must not cover (the photo list), and the library (which they leave in
    // view after the photo).
    struct Areas {
        std::function<QRect()> preview;
        std::function<QRect()> photo;
        std::function<QList<QRect>()> keepClear;
        std::function<QRect()> library;
        // The workspace's tool bars, which panels never cover (the main window's title and menu bars above
        // the workspace are added by the host).
        std::function<QList<QRect>()> bars;
        // An empty, hidden column left of the preview that the host widens and shows for the panels where the
        // screen has no room that leaves the photo in view (the main window maximised), and hides again when
        // the last panel in it closes: the preview gives up that width.
        QWidget *column = nullptr;
        // Called once the column opened, widened or closed: the preview fits itself to its new width.
        std::function<void()> columnChanged;
    };
    // Installs itself as the placer of the panels' own dialogs.
    CToolPanelHost(QWidget *workspace, Areas areas);

    // Makes the panel a tool window of the workspace, with a close button and no other frame buttons.
    void adopt(QWidget *panel);
    // Shows a window a button opened (an upload or e-mail window, a dialog of a panel) as a window of the
    // owner's window: with a close button only, kept above the owner's window, centred on it, whole on the
    // screen and clear of the main window's title and menu bars (where a stray click would switch the
    // library) wherever the screen has room. An open window is brought to the front.
    static void showOwned(QWidget *window, const QWidget *owner);
    // The same without showing it, for a dialog its caller runs itself (exec()).
    static void placeOwned(QWidget *window, const QWidget *owner);
    // A panel's own dialog, placed as placeOwned() places it.
    void place(QWidget *window, const QWidget *owner) override;
    // The panel, made with make() and adopted on first use.
    template <typename Panel, typename Make>
    Panel *obtain(Panel *&panel, Make make)
    {
        if (!panel) {
            panel = make();
            adopt(panel);
        }
        return panel;
    }
    // True when the panel is open: it is then brought to the front and given the focus.
    bool bringToFront(QWidget *panel);
    // Shows the panel at its place (see above), in front, with the focus. A remembered place (from an
    // earlier session) stands in for the place of this session when the user gave it none yet. A place,
    // kept or remembered, where the panel would cover keepInView (global coordinates) gives way to the
    // first place: what the panel works on stays in view.
    void present(QWidget *panel, const std::optional<QPoint> &remembered = std::nullopt,
                 const QRect &keepInView = QRect());
    // Hands the single-photo choice of this opening to the panel; the next opening is for all photos again.
    template <typename Panel>
    static void passSinglePhotoMode(Panel *panel, bool &forSinglePhoto)
    {
        panel->setSingleImageMode(forSinglePhoto);
        forSinglePhoto = false;
    }

public slots:
    // The preview shows a new picture: once the preview has settled, the open panels the host placed move to
    // their first places where the photo on the screen is not where it was when they were placed.
    void placeAgainWhenPhotoMoves();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Panels of a kind share a place: one deleted when editing ends finds it again when made anew.
    static QString placeKey(const QWidget *panel);
    QPoint firstPlace(QWidget *panel);
    // A panel's frame size, also before the window manager first framed it.
    enum class FrameGuess { Close, Generous };
    QSize frameSize(const QWidget *panel, FrameGuess guess);
    // Moves the open panels the user left where the host put them beside the preview as it is now.
    void placeAgainBesidePreview();
    // The column's place on the screen, at least this wide, shown first when it is hidden.
    QRect openColumn(int width);
    void closeColumnWhenEmpty();
    // The main window's title and menu bars, above the workspace, in global coordinates.
    static QRect windowBars(const QWidget *inside);

    QWidget *m_pWorkspace;
    Areas m_areas;
    // Where the host put each kind of panel, and where the user moved it since.
    QHash<QString, QPoint> m_placed;
    QHash<QString, QPoint> m_kept;
    // The kinds whose open panel stands where the host chose beside the preview (not the user's place).
    QSet<QString> m_besidePreview;
    QList<QPointer<QWidget>> m_presented;
    // The frame the window manager drew around a panel, once one was framed.
    QMargins m_panelFrame;
    // The panels placed in the column.
    QList<QPointer<QWidget>> m_inColumn;
    // Waits for the workspace's layout to settle after a change of size, and takes a run of them as one.
    QTimer m_placeAgain;
    // The same after a new picture in the preview; and where the photo was when the panels were last placed.
    QTimer m_photoMoved;
    QRect m_placedBesidePhoto;
};
