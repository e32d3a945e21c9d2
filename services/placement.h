// placement: the main window's position and size kept per user between runs,
// under a key that depends on the major version and the instance number.
#pragma once

#include "monitors.h"

#include <QString>

class TPlacementStore;

// "SOFTWARE\Halvorin\Varneth\v<major>\Inst<InstanceNumber>"; empty while no
// major version is known. Built once and reused.
QString GetPlacementKey();

// Reads "PosTop_", "PosLeft_", "DimWidth_", "DimHeight_" + windowName into
// the four values (which hold the caller's defaults) and fits them to the
// monitors. Stops with false at the first value missing or not a 32-bit
// integer, keeping those read before it, unfitted.
bool ReadWindowPlacement(const QString& windowName, qint32& top, qint32& left, qint32& width,
                         qint32& height);
bool ReadWindowPlacement(const QString& windowName, const TMonitorList& monitors, qint32& top,
                         qint32& left, qint32& width, qint32& height);

// Stores the four values; failures are silent.
void WriteWindowPlacement(const QString& windowName, qint32 top, qint32 left, qint32 width,
                          qint32 height);

// Replaces the per-user store (tests); nullptr returns to the user's store.
void SetPlacementStore(TPlacementStore* store);
