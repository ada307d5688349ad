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

    // Shows the band in the fields, limited to the area it lies in, without announcing an edit.
    void showBand(const QRect &band, const QSize &area);
    CScopeChoiceBox *scopeChoice() const { return m_pScope; }
    QPushButton *resetButton() const { return m_pReset; }
    QPushButton *restoreButton() const { return m_pRestore; }
    QPushButton *applyButton() const { return m_pApply; }

signals:
    // The user typed another left, top, width or height.
    void bandEdited(QRect band);
    // The window was closed: the overlay hides with it.
    void hideRubberBand();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QSpinBox *addField(QGridLayout *grid, int row, int column, const QString &caption, const QString &name);
    void fieldEdited();

    QSpinBox *m_pLeft = nullptr;
    QSpinBox *m_pTop = nullptr;
    QSpinBox *m_pWidth = nullptr;
    QSpinBox *m_pHeight = nullptr;
    CScopeChoiceBox *m_pScope = nullptr;
    QPushButton *m_pReset = nullptr;
    QPushButton *m_pRestore = nullptr;
    QPushButton *m_pApply = nullptr;
};
