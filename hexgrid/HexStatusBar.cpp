#include "HexStatusBar.h"

#include <QPainter>

#include <algorithm>

THexStatusBar::THexStatusBar(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void THexStatusBar::SetPanelText(int index, const QString& text) {
    if (index < 0 || index >= PanelCount || Texts[index] == text) return;
    Texts[index] = text;
    update(PanelRect(index));
}

// The text is drawn 1 pixel inside the panel; one more pixel keeps it off the
// bevel or the next panel's text.
void THexStatusBar::FitPanel(int index, const QString& text) {
    if (index < 0 || index >= PanelCount) return;
    const int bevel = IsValuePanel(index) ? 2 : 0;
    const int needed = fontMetrics().horizontalAdvance(text) + 2 + bevel;
    if (needed <= Widths[index]) return;
    Widths[index] = needed;
    update();
}

QString THexStatusBar::PanelText(int index) const {
    return (index >= 0 && index < PanelCount) ? Texts[index] : QString();
}

QRect THexStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < PanelCount; ++i)
        left += Widths[i];
    // The bottom row stays free, so that a lowered panel's bevel ends inside the bar and
    // does not merge with what lies below it.
    const QRect outer(left, 0, Widths[std::clamp(index, 0, PanelCount - 1)],
                      std::max(0, height() - 1));
    return IsValuePanel(index) ? outer.adjusted(1, 1, -1, -1) : outer;
}

void THexStatusBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    for (int i = 0; i < PanelCount - 1; ++i) {
        const QRect inner = PanelRect(i);
        if (IsValuePanel(i)) {
            const QRect outer = inner.adjusted(-1, -1, 1, 1);
            painter.setPen(QColor(128, 128, 128));
            painter.drawLine(outer.topLeft(), outer.topRight());
            painter.drawLine(outer.topLeft(), outer.bottomLeft());
            painter.setPen(Qt::white);
            painter.drawLine(outer.bottomLeft(), outer.bottomRight());
            painter.drawLine(outer.topRight(), outer.bottomRight());
        }
        if (DrawPanel) {
            // Saving the state keeps the clip, font and pen of one panel from reaching the next.
            painter.save();
            painter.setClipRect(inner);
            DrawPanel(painter, i, inner);
            painter.restore();
        }
    }
}
