// WorkbenchLook: fonts, button pictures and the busy cursor of the workbench.
#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace WorkbenchLook {

// A font of the family at a pixel height; the nearest installed family stands
// in for a missing one.
QFont Font(const QString& family, int pixelHeight, bool bold = false);
// "Courier New" 12 pixels high, or the system's fixed-pitch font at that height.
QFont CourierFont();

// The picture of a tool button, drawn from the SVG resource ":/workbench/<name>.svg"
// at 16 x 16 and 32 x 32 pixels; null when the resource is missing.
QIcon ToolIcon(const QString& name);

// Shows the busy cursor while it lives.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
    // Restores the cursor early, before a message box.
    void Release();

private:
    bool Active = true;
};

} // namespace WorkbenchLook
