/*
 * Sends each address through one replaceable pointer, which SetLinkSeam keeps from ever being
 * null.
 */
#include "desktoplinks.h"

#include <QDesktopServices>

namespace {

class TDesktopLinks : public TLinkSeam {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

TDesktopLinks DesktopSeam;
TLinkSeam* ActiveSeam = &DesktopSeam;

} // namespace

void SetLinkSeam(TLinkSeam* seam) {
    ActiveSeam = seam ? seam : &DesktopSeam;
}

TLinkSeam* CurrentLinkSeam() {
    return ActiveSeam;
}

bool OpenDesktopUrl(const QUrl& url) {
    return ActiveSeam->OpenUrl(url);
}

TRecordedLinks::TRecordedLinks() : Previous(CurrentLinkSeam()) {
    SetLinkSeam(this);
}

// Puts back the seam found at construction, so nested recorders must be destroyed in reverse
// order.
TRecordedLinks::~TRecordedLinks() {
    SetLinkSeam(Previous);
}
