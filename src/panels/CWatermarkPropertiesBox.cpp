/*
 * Edits the placement, mode, offsets, rotation and opacity of one watermark directly in the
 * object. User changes go through edit(), which writes the value and emits watermarkChanged;
 * showWatermark() goes the other way and sets m_bShowing so that filling the controls writes
 * nothing back. enableForMode() follows either path and decides which controls make sense. Without
 * a watermark the whole box is disabled.
 */
#include "panels/CWatermarkPropertiesBox.h"

#include "model/CWatermark.h"
#include "panels/CPictureButtonLook.h"
#include "panels/CSliderSpinPair.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {
struct Placement {
    const char *objectName;
    const char *pictureStem;
};
// Row by row from the top left, as the placement numbers 1 to 9 run.
const Placement Placements[9] = {
    {"btnTopLeft", "place_topleft"},       {"btnTopCenter", "place_topcenter"},       {"btnTopRight", "place_topright"},
    {"btnMiddleLeft", "place_centerleft"}, {"btnMiddleCenter", "place_centercenter"}, {"btnMiddleRight", "place_centerright"},
    {"btnBottomLeft", "place_bottomleft"}, {"btnBottomCenter", "place_bottomcenter"}, {"btnBottomRight", "place_bottomright"},
};
// The range is the same in both directions because the Y offset changes sign between the box and
// the watermark.
constexpr int OffsetLimit = 16777215;
} // namespace

CWatermarkPropertiesBox::CWatermarkPropertiesBox(QWidget *parent)
    : QGroupBox(QStringLiteral("Properties"), parent)
    , m_pPlacement(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);

    grid->addWidget(new QLabel(tr("Placement"), this), 0, 0);
    auto *cells = new QGridLayout();
    cells->setSpacing(2);
    for (int i = 0; i < 9; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(Placements[i].objectName));
        button->setCheckable(true);
        CPictureButtonLook::setUp(button, QLatin1String(Placements[i].pictureStem), 24);
        // The button's id is the placement number itself. For i = 5 the id is 6 and the cell is
        // row 1, column 2: the middle right.
        m_pPlacement->addButton(button, i + 1);
        cells->addWidget(button, i / 3, i % 3);
    }
    grid->addLayout(cells, 1, 0, 3, 1);

    grid->addWidget(new QLabel(tr("Mode"), this), 0, 1);
    m_pMode = new QComboBox(this);
    m_pMode->setObjectName(QStringLiteral("cmbMode"));
    // The index of an entry is passed to setMode() unchanged, so the order here must match the
    // mode numbers of CWatermark.
    m_pMode->addItems(QStringLiteral("Manual,Tile,Stretch").split(QLatin1Char(',')));
    grid->addWidget(m_pMode, 0, 2);

    auto makeOffset = [&](int row, const QString &caption, const QString &name) {
        grid->addWidget(new QLabel(caption, this), row, 1);
        auto *box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(-OffsetLimit, OffsetLimit);
        grid->addWidget(box, row, 2);
        return box;
    };
    m_pXOffset = makeOffset(1, tr("X Offset"), QStringLiteral("spinXOffset"));
    m_pYOffset = makeOffset(2, tr("Y Offset"), QStringLiteral("spinYOffset"));
    m_pRotate = CSliderSpinPair::add(this, grid, 4, tr("Rotate"), 0, 359, QStringLiteral("Rotate"), &m_pRotateSlider);
    m_pOpacity = CSliderSpinPair::add(this, grid, 5, tr("Opacity"), 0, 10, QStringLiteral("Opacity"), &m_pOpacitySlider);

    // The placement in use shows as chosen, however it was set.
    connect(m_pPlacement, &QButtonGroup::buttonToggled, this, [](QAbstractButton *button, bool on) {
        CPictureButtonLook::show(static_cast<QPushButton *>(button), on ? CPictureButtonLook::Chosen : CPictureButtonLook::Off);
    });
    // Checked after buttonToggled is connected, so the first button also gets its chosen look.
    m_pPlacement->button(CWatermark::TopLeft)->setChecked(true);
    // idClicked comes from clicks only, while buttonToggled also follows setChecked(). Showing a
    // watermark therefore changes the look without writing a placement.
    connect(m_pPlacement, &QButtonGroup::idClicked, this, [this](int align) {
        edit([align](CWatermark *w) { w->setAlign(align); });
        enableForMode(m_pMode->currentIndex());
    });
    connect(m_pMode, &QComboBox::currentIndexChanged, this, [this](int mode) {
        edit([mode](CWatermark *w) { w->setMode(mode); });
        // Runs after the mode is written. Switching to tile with offsets 10 and 5 can set both to
        // 0, and each of these is an edit with its own watermarkChanged.
        enableForMode(mode);
    });
    connect(m_pXOffset, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CWatermark *w) { w->setXOffset(value); }); });
    connect(m_pYOffset, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CWatermark *w) { w->setYOffset(-value); }); });
    connect(m_pRotate, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CWatermark *w) { w->setRotateAngle(value); }); });
    connect(m_pOpacity, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CWatermark *w) { w->setOpacity(value); }); });
    setWatermark(nullptr);
}

// With null the controls keep the values last shown, but are disabled.
void CWatermarkPropertiesBox::setWatermark(CWatermark *watermark)
{
    m_pWatermark = watermark;
    setEnabled(watermark != nullptr);
    if (watermark)
        showWatermark();
}

void CWatermarkPropertiesBox::showWatermark()
{
    m_bShowing = true;
    // A placement outside 1 to 9 has no button, and the one checked before stays checked.
    if (QAbstractButton *button = m_pPlacement->button(m_pWatermark->getAlign()))
        button->setChecked(true);
    // A mode outside the list is shown as the nearest entry, 5 as the last one, but the watermark
    // keeps its own value.
    m_pMode->setCurrentIndex(qBound(0, m_pWatermark->getMode(), 2));
    m_pXOffset->setValue(m_pWatermark->getXOffset());
    m_pYOffset->setValue(-m_pWatermark->getYOffset());
    m_pRotate->setValue(m_pWatermark->getRotateAngle());
    m_pOpacity->setValue(m_pWatermark->getOpacity());
    // Needed even though the mode box is connected: currentIndexChanged is not emitted when the
    // index stays the same, yet the placement may differ.
    enableForMode(m_pWatermark->getMode());
    m_bShowing = false;
}

void CWatermarkPropertiesBox::enableForMode(int mode)
{
    // A tiled or stretched watermark covers the whole photo: there is no placement to choose, and a
    // stretched one has no offset either. In manual mode the placement in use cannot be chosen again.
    const bool manual = mode == CWatermark::ManualMode;
    const int align = m_pWatermark ? m_pWatermark->getAlign() : m_pPlacement->checkedId();
    // With manual mode and placement 5, all buttons but the middle one can be clicked; in the
    // other modes none can.
    for (QAbstractButton *button : m_pPlacement->buttons())
        button->setEnabled(manual && m_pPlacement->id(button) != align);
    bool offsets = mode != CWatermark::StretchMode;
    if (mode == CWatermark::TileMode && m_bTileClearsOffsets) {
        // Tiles start at the photo's corner: an offset would only shift the pattern. Showing a watermark
        // leaves its values as they are.
        if (!m_bShowing) {
            // setValue() emits valueChanged when the value differs, and through edit() the 0
            // reaches the watermark too.
            m_pXOffset->setValue(0);
            m_pYOffset->setValue(0);
        }
        offsets = false;
    }
    m_pXOffset->setEnabled(offsets);
    m_pYOffset->setEnabled(offsets);
}

void CWatermarkPropertiesBox::edit(const std::function<void(CWatermark *)> &write)
{
    if (m_bShowing || !m_pWatermark)
        return;
    // Written before the signal, so a preview started by it already sees the new value.
    write(m_pWatermark);
    emit watermarkChanged();
}
