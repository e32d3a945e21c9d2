/*
 * Stores the panel texts and paints them, with the bevels and the text at the right end. The
 * setters keep a text and ask for a repaint of just the panel it stands in. PanelRect turns an
 * index into a place for both the setters and paintEvent, so the area repainted and the area drawn
 * stay the same.
 */
#include "ResultStatusBar.h"

#include <QPainter>

#include <algorithm>

namespace {

// A panel starts where the widths before it end: panel 3 at 25 + 150 + 40 = 215. The first six
// take 425, so in a bar 600 wide the last panel gets 175, and in one 450 wide it keeps its 50.
constexpr std::array<int, TResultStatusBar::PanelCount> PanelWidths = {25, 150, 40, 140,
                                                                       35, 35,  50};
const QColor TextColour(0, 0, 128);
// The panels stand 2 pixels below the bar's top edge, away from the grid's status bar
// above, and end 1 pixel above its bottom edge, so that a lowered panel is a closed box
// inside the window and does not run into the window's edge.
constexpr int PanelTop = 2;
constexpr int PanelBottomMargin = 1;

bool HasBevel(int index) {
    return index == 1 || index == 3 || index == 5;
}

} // namespace

TResultStatusBar::TResultStatusBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(19);
    // Small enough for "Msg" and "Result" to fit their narrow panels.
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
}

void TResultStatusBar::SetPanelText(int index, const QString& text) {
    // An unchanged text returns early and causes no repaint, so a caller may set the same text
    // often; an index outside the panels is ignored.
    if (index < 0 || index >= PanelCount || Texts[static_cast<size_t>(index)] == text) return;
    Texts[static_cast<size_t>(index)] = text;
    update(PanelRect(index));
}

QString TResultStatusBar::PanelText(int index) const {
    return index >= 0 && index < PanelCount ? Texts[static_cast<size_t>(index)] : QString();
}

void TResultStatusBar::SetRightText(const QString& text) {
    if (Right == text) return;
    Right = text;
    update(PanelRect(PanelCount - 1));
}

QRect TResultStatusBar::PanelRect(int index) const {
    // An index out of range is drawn to the nearest panel, so PanelWidths is never read past its
    // ends.
    const int last = std::clamp(index, 0, PanelCount - 1);
    int left = 0;
    for (int i = 0; i < last; ++i)
        left += PanelWidths[static_cast<size_t>(i)];
    const int width = last == PanelCount - 1
                          ? std::max(PanelWidths[static_cast<size_t>(last)], this->width() - left)
                          : PanelWidths[static_cast<size_t>(last)];
    return QRect(left, PanelTop, width, std::max(0, height() - PanelTop - PanelBottomMargin));
}

void TResultStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(TextColour);
    for (int i = 0; i < PanelCount; ++i) {
        const QRect panel = PanelRect(i);
        // A bevelled panel is drawn 2 pixels narrower than its place, which leaves a gap before
        // the next one.
        const QRect rect = HasBevel(i) ? panel.adjusted(0, 0, -2, 0) : panel;
        if (HasBevel(i)) {
            painter.setPen(QColor(160, 160, 160));
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            // White comes after grey and so takes the two corners both colours share, bottom left
            // and top right.
            painter.setPen(Qt::white);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
            painter.setPen(TextColour);
        }
        QRect clip = HasBevel(i) ? rect.adjusted(1, 1, -1, -1) : rect;
        if (i == PanelCount - 1 && !Right.isEmpty()) {
            // The 6 covers the 4 pixels kept free at the right edge and 2 more between the texts.
            // When room is short the panel's own text is cut, not the right one.
            const int width = painter.fontMetrics().horizontalAdvance(Right) + 6;
            painter.drawText(rect.adjusted(0, 1, -4, 0), Qt::AlignRight | Qt::AlignTop, Right);
            clip.setRight(clip.right() - width);
        }
        const QString& text = Texts[static_cast<size_t>(i)];
        if (text.isEmpty()) continue;
        // The clip is set inside save and restore, or it would still hold while the next panel's
        // bevel is drawn.
        painter.save();
        painter.setClipRect(clip);
        painter.drawText(rect.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    }
}
