// Reading the colour of drawn text back from a grabbed image.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <cmath>
#include <cstdlib>

// Whether text in the given colour is drawn inside the rectangle over a plain
// background. Smoothed text mixes its colour into the background, and the thin
// strokes of small fonts may never reach the pure colour, so this takes the
// pixel that differs most from the background (the commonest colour in the
// rectangle) and asks that it lies on the way from the background to the text
// colour, at least halfway there.
inline bool DrawnInColour(const QImage& image, const QRect& rect, const QColor& text) {
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    const int bg[3] = {qRed(background), qGreen(background), qBlue(background)};
    const auto distance = [&](QRgb c) {
        return std::abs(qRed(c) - bg[0]) + std::abs(qGreen(c) - bg[1]) + std::abs(qBlue(c) - bg[2]);
    };
    QRgb farthest = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (distance(it.key()) > distance(farthest)) farthest = it.key();
    const int drawn[3] = {qRed(farthest), qGreen(farthest), qBlue(farthest)};
    const int wanted[3] = {text.red(), text.green(), text.blue()};
    int widest = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(wanted[c] - bg[c]) > std::abs(wanted[widest] - bg[widest])) widest = c;
    if (wanted[widest] == bg[widest]) return false; // text in the background colour
    const double share = double(drawn[widest] - bg[widest]) / double(wanted[widest] - bg[widest]);
    if (share < 0.5 || share > 1.02) return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(drawn[c] - (bg[c] + share * (wanted[c] - bg[c]))) > 6) return false;
    return true;
}
