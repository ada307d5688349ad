#pragma once

#include <QDialog>
#include <QRect>

class CScopeChoiceBox;
class QGridLayout;
class QPushButton;
class QSpinBox;

// The crop tool's own window: the band's left, top, width and height as numbers, the scope choice and the
// Reset, Restore and Apply buttons. It holds no crop state: the overlay that owns it fills the fields and
// acts on the buttons.
class CCropWidgetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCropWidgetDialog(QWidget *overlay);

    // Shows the band in the fields without announcing an edit. Each field takes any value within the area
    // the band lies in (the photo's own pixels), so a number is never cut while it is being typed; the band
    // as a whole is checked when editing finishes.
    void initControlValue(const QRect &band, const QSize &area);
    CScopeChoiceBox *scopeChoice() const { return m_pScope; }
    QPushButton *resetButton() const { return m_pReset; }
    QPushButton *restoreButton() const { return m_pRestore; }
    QPushButton *applyButton() const { return m_pApply; }

signals:
    // The user finished editing a left, top, width or height (Return, leaving the field, an arrow step):
    // the band of the four fields, kept within the area (a width or height reaching past it is cut there).
    void bandEdited(QRect band);
    // The window was closed (its close button or Escape): the overlay hides with it.
    void hideRubberBand();

public slots:
    // Escape and the close button both end up here: the window goes, keeps where it stood, and the overlay
    // hides with it (a dialog hidden alone would leave an overlay the Crop button cannot reach again).
    void reject() override;

private:
    QSpinBox *addField(QGridLayout *grid, int row, int column, const QString &caption, const QString &name);
    void fieldEdited();

    QSpinBox *m_pLeft = nullptr;
    QSpinBox *m_pTop = nullptr;
    QSpinBox *m_pWidth = nullptr;
    QSpinBox *m_pHeight = nullptr;
    QSize m_area;
    CScopeChoiceBox *m_pScope = nullptr;
    QPushButton *m_pReset = nullptr;
    QPushButton *m_pRestore = nullptr;
    QPushButton *m_pApply = nullptr;
};
