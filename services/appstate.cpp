/*
 * Starts the shared state with no result file named and both flags down.
 */
#include "appstate.h"

QString ResultFileName;
bool ViewerBusyFlag = false;
bool ViewerActivatedFlag = false;
