/*
 * Supplies the fonts, icons and wait cursor that the widgets share. Fonts are sized in pixels,
 * icons are drawn at run time from compiled-in SVG pictures, and the cursor object pairs its
 * override with exactly one restore.
 */
#include "WorkbenchLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The pictures are compiled into this static library; registering them is
// done once, on first use, since nothing else would pull them in.
static void InitWorkbenchResources() {
    static const bool done = [] {
        // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands
        // outside WorkbenchLook.
        Q_INIT_RESOURCE(workbench);
        return true;
    }();
    (void)done;
}

namespace WorkbenchLook {

QFont Font(const QString& family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont CourierFont() {
    const QString family = QStringLiteral("Courier New");
    QFont font = QFontDatabase::families().contains(family)
                     ? QFont(family)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setFixedPitch(true);
    return font;
}

QIcon ToolIcon(const QString& name) {
    InitWorkbenchResources();
    QSvgRenderer renderer(QStringLiteral(":/workbench/%1.svg").arg(name));
    if (!renderer.isValid()) return {};
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // The painter has to let go of the pixmap before it is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

TBusyCursor::TBusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor() {
    Release();
}

void TBusyCursor::Release() {
    // Qt stacks override cursors, so a second restore would remove the one set by an outer
    // TBusyCursor; Active prevents that when the destructor follows Release.
    if (Active) QApplication::restoreOverrideCursor();
    Active = false;
}

} // namespace WorkbenchLook
