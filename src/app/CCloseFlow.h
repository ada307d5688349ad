#pragma once

#include "app/CWorkspaceInterface.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class CAlertSheetWidget;
class QWidget;

// How the main window is left while tool panels are open. The window closes its open panels first; a panel
// holding unapplied changes refuses and asks through its unapplied-changes sheet. The window then stays as it
// is until the sheet is answered: after Apply or Don't Apply the panel is gone and the window is closed again
// (the next panel may ask in turn), after Cancel the close is over and everything stays open. So the window
// never disappears while a panel still waits, and the program never runs on without a window.
//
// Before the panels, the photos being edited: when they carry edits the close would drop, the user is asked
// once (save them as a project, drop them, or stay). Once that answer lets them go, the open panels are
// closed without a sheet, their unapplied changes with the rest; "Stay" ends the close.
//
// A "close_app" message asks nobody: every open panel drops what it holds as Don't Apply does, a sheet that
// is up included.
class CCloseFlow : public QObject
{
    Q_OBJECT
public:
    // panels: the tool panels made so far, asked each time (open or not, null entries allowed).
    using Panels = std::function<QList<QWidget *>()>;
    CCloseFlow(QWidget *window, Panels panels);
    // The question about the edited photos, asked first by every close that asks at all.
    using EditsQuestion = std::function<CWorkspaceInterface::EditsVerdict()>;
    void setEditsQuestion(EditsQuestion question) { m_editsQuestion = std::move(question); }

    // For the window's closeEvent: true when no panel is open any more and the window may close; false while
    // a panel's sheet waits for the answer (or a panel refused without asking).
    bool closePanels();
    // Closes every open panel without asking, dropping its unapplied changes.
    void dropPanels();
    // A sheet waits for its answer before the window closes.
    bool isWaiting() const { return !m_pSheet.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sheetAnswered();
    void stopWaiting();
    static CAlertSheetWidget *shownSheet();

    QWidget *m_pWindow;
    Panels m_panels;
    EditsQuestion m_editsQuestion;
    // Set once the close drops everything without asking (a "close_app" message, a question answered).
    bool m_bAskNobody = false;
    QPointer<QWidget> m_pPanel; // the panel whose sheet asks
    QPointer<CAlertSheetWidget> m_pSheet;
};
