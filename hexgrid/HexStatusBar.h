// THexStatusBar: a status bar of panels whose contents its owner draws.
//
// Panels 0 to 9 are handed to DrawPanel with their inner rectangle (inside the
// bevel); the last panel is left empty. Odd panels, the value panels, carry a
// lowered bevel. A panel is MinWidths wide, or wider where a text given to
// FitPanel needs more room in the status bar's font; it never shrinks, so the
// panels stay in place while the values change.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class THexStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelCount = 11;

    explicit THexStatusBar(QWidget* parent = nullptr);

    static constexpr std::array<int, PanelCount> MinWidths = {30, 30, 33, 35, 28, 65,
                                                              45, 20, 30, 50, 50};

    void SetPanelText(int index, const QString& text);
    void FitPanel(int index, const QString& text); // widens the panel so that text fits
    QString PanelText(int index) const;
    QRect PanelRect(int index) const; // inner rectangle, inside the bevel
    static bool IsValuePanel(int index) { return index % 2 == 1 && index < PanelCount - 1; }

    std::function<void(QPainter&, int, const QRect&)> DrawPanel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, PanelCount> Texts;
    std::array<int, PanelCount> Widths = MinWidths;
};
