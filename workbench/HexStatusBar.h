// THexStatusBar: a status bar of fixed-width panels whose contents its owner draws.
//
// Panels 0 to 9 are handed to DrawPanel with their inner rectangle (inside the
// bevel); the last panel is left empty. Odd panels, the value panels, carry a
// lowered bevel.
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

    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;
    QRect PanelRect(int index) const; // inner rectangle, inside the bevel
    static bool IsValuePanel(int index) { return index % 2 == 1 && index < PanelCount - 1; }

    std::function<void(QPainter&, int, const QRect&)> DrawPanel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, PanelCount> Texts;
};
