#pragma once


#include <memory>

#include <QString>

class CAlertSheetWidget;
class QCloseEvent;
class QWidget;

// Whether a tool panel holds changes that were neither applied nor dropped, and the unapplied-changes sheet
// that asks about them when the panel is closed. The sheet is made on first need without a parent (a window
// of its own), answers through the panel's slots onAlertClickApply() and onAlertClickDontApply(), is kept
// hidden between uses and follows the panel when it moves.
class CUnappliedChangesGuard
{
public:
    CUnappliedChangesGuard();
    ~CUnappliedChangesGuard();
    CUnappliedChangesGuard(const CUnappliedChangesGuard &) = delete;
    CUnappliedChangesGuard &operator=(const CUnappliedChangesGuard &) = delete;

    // A control changed what the panel would apply.
    void markChanged();
    // The panel's apply (or restore) ran: nothing is pending.
    void markApplied();
    // The user answered "Don't Apply": the close goes through without applying.
    void markDropped();
    // After a close that went through: the next use starts clean.
    void reset();

    bool isChanged() const { return m_bChanged; }
    bool isApplied() const { return m_bApplied; }
    bool isDropped() const { return m_bDropped; }
    bool hasUnappliedChanges() const { return m_bChanged && !m_bApplied && !m_bDropped; }

    // When changes are pending, shows the sheet at the panel's position with the panel's title and returns
    // true: the panel then refuses the close. A sheet already shown stays as it is.
    bool askBeforeClose(QWidget *panel);
    // The panel's closeEvent: with changes pending the close is refused and the sheet asks (false);
    // otherwise the close goes through (true), the next use starts clean and the panel's position is kept
    // under the settings group, when one is given.
    bool letClose(QWidget *panel, QCloseEvent *event, const QString &positionGroup);
    // Before the panel open on a photo goes on with another one (the user clicked it): with changes pending
    // the sheet asks as the close does, and this waits for the answer. True when the photo may go (nothing
    // pending, or the changes were applied or dropped); false when the user kept them (Cancel), or while the
    // sheet asks already. `leaving` is false when the panel stays with its photo (nothing to ask).
    bool letPhotoGo(QWidget *panel, bool leaving);
    // True while letPhotoGo waits: the panel's answers (onAlertClickApply() and onAlertClickDontApply())
    // then apply or drop the changes and leave the panel open, rather than closing it.
    bool asksAboutPhoto() const { return m_bAskingAboutPhoto; }
    // Keeps the sheet on the panel's position; for the panel's moveEvent.
    void follow(const QWidget *panel);
    CAlertSheetWidget *sheet() const { return m_pSheet.get(); }

private:
    bool m_bChanged = false;
    bool m_bApplied = false;
    bool m_bDropped = false;
    bool m_bAskingAboutPhoto = false;
    std::unique_ptr<CAlertSheetWidget> m_pSheet;
};
