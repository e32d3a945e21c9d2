// A hex grid frame's parts as a test reaches them: found by their object
// names, the way a user's click finds them on the screen.
#pragma once

#include "fr_HexGrid.h"

#include <QPoint>
#include <QTest>
#include <QToolButton>

inline THexGridView* GridView(const THexGrid_Frame& grid) {
    return grid.findChild<THexGridView*>(QStringLiteral("HexGrid"));
}

inline THexStatusBar* GridStatusBar(const THexGrid_Frame& grid) {
    return grid.findChild<THexStatusBar*>(QStringLiteral("Hex_StatusBar"));
}

inline QFrame* GridToolBar(const THexGrid_Frame& grid) {
    return grid.findChild<QFrame*>(QStringLiteral("ToolBar1"));
}

// One of the tool bar's buttons: "Dec_TB", "Hex_TB", "Ascii_TB" or "Copy_TB".
inline QToolButton* GridButton(const THexGrid_Frame& grid, const char* name) {
    return grid.findChild<QToolButton*>(QString::fromLatin1(name));
}

// The centre of an octet's cell in the row width shown.
inline QPoint OctetPoint(const THexGrid_Frame& grid, int64_t octet) {
    const int64_t perRow = grid.Logic().Width();
    return GridView(grid)
        ->CellRect(static_cast<int32_t>(octet % perRow + 1),
                   static_cast<int32_t>(octet / perRow + 1))
        .center();
}

// A left click on an octet's cell, as the user chooses it.
inline void ClickOctet(const THexGrid_Frame& grid, int64_t octet) {
    QTest::mouseClick(GridView(grid)->viewport(), Qt::LeftButton, {}, OctetPoint(grid, octet));
}
