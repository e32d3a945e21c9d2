// TResultStatusBar: the result window's status bar of seven fixed panels whose
// texts the window sets; panels 1, 3 and 5 carry a lowered bevel. A text of its own
// (how many elements are not DER) stands at the right end of the last panel, which
// takes the rest of the width, so that the seven panels stay as they are.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class TResultStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelCount = 7;

    explicit TResultStatusBar(QWidget* parent = nullptr);

    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;
    void SetRightText(const QString& text);
    QString RightText() const { return Right; }
    // The panel's rectangle, inside the bar's top and bottom margins; the last panel takes
    // what is left of the width.
    QRect PanelRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, PanelCount> Texts;
    QString Right;
};
